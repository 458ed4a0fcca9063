// The home screen against the demo catalogue: the time from making the window to the
// first feed page drawn with every poster in sight, and the time to paint one viewport
// of the feed at many scroll positions (median and worst). The fake service runs on its
// own thread, so the times are the client's.
#include "BenchSupport.h"
#include "ServerThread.h"
#include "app/Application.h"
#include "home/HomeView.h"
#include "home/TabChildView.h"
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

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    isolate(home);
    QApplication app(argc, argv);
    ServerThread server([](DevServer &fake) { fake.setReplyKey(kReplyKey); });
    const QSize window(1920, 1080);
    useFakeService(server.base(), window);

    Application application;
    QList<double> firstPage;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        HomeView view(&application);
        view.resize(window);
        view.show();
        const bool ok = waitFor(
            [&] { return !view.tabChildView()->tabData().isEmpty() && visibleImagesShown(view); }, 30000);
        firstPage << double(timer.nsecsElapsed()) / 1e6;
        if (!ok) {
            std::printf("first page did not arrive\n");
            return 1;
        }
    }
    std::printf("first feed page with its visible posters: cold %.1f ms, warm median %.1f ms (of %lld)\n",
                firstPage.first(), median(firstPage.mid(1)), qlonglong(firstPage.size() - 1));

    // Ten pages, if the category has them, then paint the viewport at many positions.
    HomeView view(&application);
    view.resize(window);
    view.show();
    TabChildView *feed = view.tabChildView();
    waitFor([&] { return !feed->tabData().isEmpty(); }, 30000);
    QScrollBar *bar = feed->feedScrollArea()->verticalScrollBar();
    for (int i = 0; i < 10 && !feed->noMoreData(); ++i) {
        const int page = feed->page();
        bar->setValue(bar->maximum());
        waitFor([&] { return feed->page() > page || feed->noMoreData(); }, 10000);
    }
    QWidget *viewport = feed->feedScrollArea()->viewport();
    QImage canvas(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    QList<double> paints;
    const int positions = 200;
    for (int i = 0; i < positions; ++i) {
        bar->setValue(bar->maximum() * i / (positions - 1));
        waitFor([&] { return visibleImagesShown(view); }, 5000);
        QPainter painter(&canvas);
        QElapsedTimer timer;
        timer.start();
        viewport->render(&painter);
        paints << double(timer.nsecsElapsed()) / 1e6;
    }
    const double worst = *std::max_element(paints.cbegin(), paints.cend());
    std::printf(
        "feed of %lld rows over %d pages: viewport paint median %.2f ms, worst %.2f ms (%d positions)\n",
        qlonglong(feed->tabData().size()), feed->page(), median(paints), worst, positions);
    return 0;
}
