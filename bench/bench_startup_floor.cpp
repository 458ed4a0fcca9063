// The start-up floor: a bare Qt window's first paint, then the three replies the app
// waits for (one after the other, as the app must ask for them) and the images the app
// drew on its first page, fetched over loopback, decoded and drawn.
// Run by bench_startup: bench_startup_floor <base> <image address>...
#include "StartupProbe.h"

#include <QApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QTimer>
#include <QWidget>

namespace {
// Paints the fetched images in a grid over a dark fill. At its first paint it reports the resident
// memory as "bare". After each paint it runs afterPaint, once that has been set.
class Window : public QWidget
{
public:
    QList<QImage> images;
    bool painted = false;
    std::function<void()> afterPaint;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0x20, 0x20, 0x28));
        int x = 0;
        int y = 0;
        for (const QImage &image : std::as_const(images)) {
            // Each image is placed in a 240×135 cell with a 10 px gap. A row wraps when the next
            // cell would pass the width: at 1280 px, x runs 0, 250, 500, 750, 1000, then 1250+240
            // > 1280 wraps, so there are five per row.
            const QRect place(x, y, 240, 135);
            p.drawImage(place, image);
            x += 250;
            if (x + 240 > width()) {
                x = 0;
                y += 145;
            }
        }
        if (!painted) {
            painted = true;
            StartupProbe::report("bare", QString::number(StartupProbe::residentKb()));
        }
        // Queued with a zero timer so that "done" comes after this frame is out, not during its
        // paint.
        if (afterPaint)
            QTimer::singleShot(0, this, afterPaint);
    }
};
} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The base address is required; image addresses may be none.
    if (args.size() < 2)
        return 2;
    const QString base = args.at(1);
    const QStringList imageUrls = args.mid(2);
    Window window;
    window.resize(1280, 800);
    window.show();

    QNetworkAccessManager network;
    const QStringList paths = {QStringLiteral("/tvapi/Index/getAppConfig"), QStringLiteral("/tvapi/Index/getCats"),
                               QStringLiteral("/tvapi/Index/getTabData?id=1&page=1")};
    int pending = int(imageUrls.size());
    auto fetchImages = [&] {
        for (const QString &url : imageUrls) {
            QNetworkReply *reply = network.get(QNetworkRequest(QUrl(url)));
            QObject::connect(reply, &QNetworkReply::finished, &window, [&, reply] {
                reply->deleteLater();
                window.images.append(QImage::fromData(reply->readAll()));
                window.update();
                if (--pending == 0) {
                    // This is set only after the last image has arrived and update() was asked, so
                    // the next paint, the one showing every image, ends the run.
                    window.afterPaint = [&] {
                        StartupProbe::report("done", QString::number(window.images.size()));
                        app.quit();
                    };
                }
            });
        }
    };
    // Each path is asked only after the previous reply finished, as the app must ask for them.
    // After the third reply, all images are requested at once.
    std::function<void(int)> fetchReply = [&](int index) {
        if (index == paths.size()) {
            fetchImages();
            return;
        }
        QNetworkReply *reply = network.get(QNetworkRequest(QUrl(base + paths.at(index))));
        QObject::connect(reply, &QNetworkReply::finished, &window, [&, reply, index] {
            // The body is read and dropped; only its arrival counts.
            reply->readAll();
            reply->deleteLater();
            fetchReply(index + 1);
        });
    };
    fetchReply(0);
    return app.exec();
}
