// The search page against the demo catalogue: the time from submitting a query to its
// first results drawn with every poster in sight, and the time to paint a full viewport
// of results, with the number of posters that viewport drew. The fake service runs on
// its own thread, so the times are the client's.
#include "BenchSupport.h"
#include "ServerThread.h"
#include "app/Application.h"
#include "browse/FilterGrid.h"
#include "browse/SearchPage.h"
#include "net/Http.h"
#include "shell/Pages.h"
#include "widgets/MyImageView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace BenchSupport;

namespace {

// The posters in sight under root that have their picture.
int postersDrawn(const QWidget &root)
{
    int n = 0;
    for (MyImageView *view : root.findChildren<MyImageView *>()) {
        if (view->isOnScreen() && MyImageView::wantsRequest(view->url()) && view->hasImage())
            ++n;
    }
    return n;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    isolate(home);
    QApplication app(argc, argv);
    ServerThread server([](DevServer &fake) { fake.setReplyKey(kReplyKey); });
    const QSize window(1920, 1080);
    useFakeService(server.base(), window);
    installPages();

    Application application;
    bool configured = false;
    Http::get(QStringLiteral("/tvapi/Index/getAppConfig"), &app, [&](const Http::Reply &reply) {
        if (reply)
            application.saveConfig(reply->value(QStringLiteral("data")).toObject());
        configured = true;
    });
    waitFor([&] { return configured; }, 10000);

    bool shown = true;
    SearchPage page(Binding<bool>::to(shown));
    page.resize(window);
    page.show();
    if (!waitFor([&] { return page.searchInfo().has_value() && !page.loading(); }, 30000)) {
        std::printf("suggestions did not arrive\n");
        return 1;
    }

    // Each query differs from the last, so each is a new search; the first finds the
    // image cache cold.
    const QStringList queries = {QStringLiteral("ق"), QStringLiteral("ا"), QStringLiteral("ت"),
                                 QStringLiteral("س"), QStringLiteral("ك"), QStringLiteral("م")};
    QList<double> firstResults;
    int posters = 0;
    for (const QString &query : queries) {
        QElapsedTimer timer;
        timer.start();
        page.setSearchText(query);
        page.searchDone();
        const bool ok = waitFor(
            [&] {
                return page.list() && !page.list()->isEmpty() && !page.loading() && postersDrawn(page) > 0 &&
                       visibleImagesShown(page);
            },
            30000);
        firstResults << double(timer.nsecsElapsed()) / 1e6;
        if (!ok) {
            std::printf("results for a query did not arrive\n");
            return 1;
        }
        posters = postersDrawn(page);
    }
    std::printf("submit to first results with their %d images in sight (posters, badges): cold %.1f ms, warm median %.1f ms (of %lld)\n",
                posters, firstResults.first(), median(firstResults.mid(1)), qlonglong(firstResults.size() - 1));

    // A few pages of one query, then paint the viewport at many positions.
    QScrollBar *bar = page.contentScroll()->verticalScrollBar();
    for (int i = 0; i < 4 && page.hasMore(); ++i) {
        const qsizetype before = page.list()->size();
        bar->setValue(bar->maximum());
        waitFor([&] { return (page.list()->size() > before || !page.hasMore()) && !page.loading(); }, 10000);
    }
    QWidget *viewport = page.contentScroll()->viewport();
    QImage canvas(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    QList<double> paints;
    QList<double> drawn;
    const int positions = 60;
    for (int i = 0; i < positions; ++i) {
        bar->setValue(bar->maximum() * i / (positions - 1));
        waitFor([&] { return visibleImagesShown(page); }, 5000);
        QPainter painter(&canvas);
        QElapsedTimer timer;
        timer.start();
        viewport->render(&painter);
        paints << double(timer.nsecsElapsed()) / 1e6;
        drawn << postersDrawn(page);
    }
    const double worst = *std::max_element(paints.cbegin(), paints.cend());
    std::printf("results viewport of %lld titles (%d columns): paint median %.2f ms, worst %.2f ms, "
                "images drawn median %.0f (%d positions)\n",
                qlonglong(page.list()->size()), page.columns(), median(paints), worst, median(drawn), positions);
    return 0;
}
