// The detail page against the demo catalogue: the time from the tap (the page made) to
// the loaded page drawn with its visible images, for a series of 240 episodes with 60
// comments, and the time to paint the whole page on each of its tabs (median and worst).
// Each time is printed with its ratio to a named floor. The fake service runs on its own
// thread, so the times are the client's.
#include "BenchSupport.h"
#include "DemoTitles.h"
#include "ServerThread.h"
#include "detail/DetailTabBar.h"
#include "detail/DetailView.h"
#include "pages/TileTap.h"
#include "widgets/MyImageView.h"
#include "widgets/PlaintButton.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace BenchSupport;

namespace {
// A response under a tenth of a second reads as immediate.
constexpr double kTapFloorMs = 100.0;
constexpr int kComments = 60;

// Three pages of 20 comments, then none; no bullet comments.
QJsonObject commentsPage(int page, const QString &type)
{
    QJsonArray items;
    const int first = (page - 1) * 20;
    for (int i = first; type == QLatin1String("comment") && i < qMin(kComments, first + 20); ++i) {
        items.append(QJsonObject{
            {"id", i + 1},
            {"mid", DemoTitles::kSeries240},
            {"uid", 7000 + i},
            {"name", QStringLiteral("كۆرگۈچى %1").arg(i + 1)},
            {"time", "1714000000"},
            {"is_like", i % 3 == 0},
            {"is_vip", i % 2},
            {"avatar", QStringLiteral("/cdn/avatar/%1.png").arg(7000 + i)},
            {"zan", i * 3},
            {"status", 1},
            {"content", QStringLiteral("بۇ قىسىم ناھايىتى ياخشى ئىشلىنىپتۇ، كېيىنكىسىنى ساقلاۋاتىمەن.")}});
    }
    return QJsonObject{
        {"total", kComments}, {"last_page", 3}, {"current_page", page}, {"per_page", 20}, {"data", items}};
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    isolate(home);
    QApplication app(argc, argv);
    ServerThread server([](DevServer &fake) {
        fake.setReplyKey(kReplyKey);
        fake.script(QStringLiteral("/tvapi/MovieController/getCommentsV2"),
                    [&fake](const DevServer::Request &r) {
                        const int page = qMax(1, r.query.queryItemValue(QStringLiteral("page")).toInt());
                        return fake.ok(commentsPage(page, r.query.queryItemValue(QStringLiteral("type"))));
                    });
    });
    if (server.base().isEmpty()) {
        std::printf("the fake service could not listen\n");
        return 1;
    }
    const QSize window(1920, 1080);
    useFakeService(server.base(), window);

    const PlayerData tapped = detailHandOff(DemoTitles::kSeries240, false);
    bool shown = true;
    QList<double> opens;
    for (int run = 0; run < 6; ++run) {
        QElapsedTimer timer;
        timer.start();
        DetailView page(tapped, Binding<bool>::to(shown));
        page.resize(window);
        page.show();
        const bool ok = waitFor([&] { return page.detailItem() && visibleImagesShown(page); }, 30000);
        page.repaint(); // the loaded page drawn
        opens << double(timer.nsecsElapsed()) / 1e6;
        if (!ok) {
            std::printf("the page did not load\n");
            return 1;
        }
    }
    const double warm = median(opens.mid(1));
    std::printf("tap to the loaded page drawn (240 episodes): cold %.1f ms, warm median %.1f ms of %lld "
                "(%.2f× the %.0f ms instant-response floor)\n",
                opens.first(), warm, qlonglong(opens.size() - 1), warm / kTapFloorMs, kTapFloorMs);

    DetailView page(tapped, Binding<bool>::to(shown));
    page.resize(window);
    page.show();
    waitFor([&] { return page.detailItem() && visibleImagesShown(page); }, 30000);
    paintTimes(page, "information tab");
    page.setSelectedTab(2);
    waitFor([&] { return visibleImagesShown(page); }, 5000);
    paintTimes(page, "episodes tab (240 cells)");
    page.setSelectedTab(1);
    waitFor([&] { return visibleImagesShown(page); }, 10000);
    QCoreApplication::processEvents();
    paintTimes(page, "comments tab");
    return 0;
}
