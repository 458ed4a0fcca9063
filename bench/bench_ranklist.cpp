// The ranking lists against the demo catalogue: the time from opening the panel to its
// first page drawn with the posters in sight, the same after a tab change, the time for
// the next page once the list's end comes into view, and the paint time of a full
// viewport of rank rows (median and worst). Each time is printed with its ratio to a
// named floor. The fake service runs on its own thread, so the times are the client's.
#include "BenchSupport.h"
#include "ServerThread.h"
#include "browse/RankList.h"
#include "pages/ObserverdParam.h"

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
// A response under a tenth of a second reads as immediate.
constexpr double kOpenFloorMs = 100.0;

bool firstPageDrawn(RankList &panel)
{
    return panel.list() && !panel.loading() && panel.row(0) && visibleImagesShown(panel);
}

void report(const char *what, QList<double> times, double floor)
{
    const double cold = times.takeFirst();
    const double warm = median(times);
    std::printf("%s: cold %.1f ms, warm median %.1f ms of %lld (%.2f× the %.0f ms floor)\n", what, cold, warm,
                qlonglong(times.size()), warm / floor, floor);
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    isolate(home);
    QApplication app(argc, argv);
    ServerThread server([](DevServer &fake) { fake.setReplyKey(kReplyKey); });
    if (server.base().isEmpty()) {
        std::printf("the fake service could not listen\n");
        return 1;
    }
    const QSize window(1920, 1080);
    useFakeService(server.base(), window);

    QList<double> opens;
    QList<double> tabs;
    QList<double> pages;
    for (int run = 0; run < 6; ++run) {
        ObserverdParam param(true, QStringLiteral("rank"));
        QElapsedTimer timer;
        timer.start();
        RankList panel(&param);
        panel.resize(window);
        panel.show();
        if (!waitFor([&] { return firstPageDrawn(panel); }, 30000)) {
            std::printf("the first page did not load\n");
            return 1;
        }
        panel.repaint();
        opens << double(timer.nsecsElapsed()) / 1e6;

        timer.restart();
        panel.selectTypeTab(1 + run % 2); // films and series: more than a page each
        if (!waitFor([&] { return firstPageDrawn(panel); }, 30000)) {
            std::printf("the tab did not load\n");
            return 1;
        }
        panel.repaint();
        tabs << double(timer.nsecsElapsed()) / 1e6;

        const qsizetype before = panel.list()->size();
        QScrollBar *bar = panel.contentScroll()->verticalScrollBar();
        QCoreApplication::processEvents(); // the list's height settles first
        timer.restart();
        if (!waitFor(
                [&] {
                    bar->setValue(bar->maximum());
                    return panel.list()->size() > before && !panel.loading();
                },
                30000)) {
            std::printf("the next page did not load (%lld rows, more: %d, page %lld, bar %d of %d)\n",
                        qlonglong(panel.list()->size()), int(panel.hasMore()), qlonglong(panel.page()), bar->value(),
                        bar->maximum());
            return 1;
        }
        panel.repaint();
        pages << double(timer.nsecsElapsed()) / 1e6;
    }
    report("open to the first page drawn with its posters", opens, kOpenFloorMs);
    report("tab change to its first page drawn", tabs, kOpenFloorMs);
    report("end in view to the next page added", pages, kOpenFloorMs);

    ObserverdParam param(true, QStringLiteral("rank"));
    RankList panel(&param);
    panel.resize(window);
    panel.show();
    waitFor([&] { return firstPageDrawn(panel); }, 30000);
    paintTimes(panel, "viewport of rank rows");
    return 0;
}
