// The home feed against the fake service, each figure beside a floor measured in the same
// run, since the machine's load moves every absolute figure:
// - first page: making the window to the first feed page drawn with every image in sight
//   (default catalogue, and pages of 160 rows), warm;
// - paint: one viewport of the feed with its posters drawn, after their fade-in, at many
//   scroll positions; counts the posters each frame drew; the floor blits the same
//   posters, ready scaled, at the same places;
// - page build: the rows of a 40-row page built, shown, polished and laid out, per row
//   (not painted); the floor does the same with one plain widget per image;
// - scroll: one scroll step (the scroll and finding what came on screen) with 100 to 1000
//   rows loaded, at 10, 40 and 160 rows a page, the feeds held side by side and their steps
//   interleaved; the floor is the step at 100 rows.
// The fake service runs on its own thread, so the times are the client's.
#include "BenchSupport.h"
#include "HomeFeed.h"
#include "ServerThread.h"
#include "app/Application.h"
#include "app/HeapPolicy.h"
#include "home/FeedContext.h"
#include "home/HomeView.h"
#include "home/RowBuilder.h"
#include "home/TabChildView.h"
#include "models/HomeModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "widgets/ImageLoader.h"
#include "widgets/LazyColumn.h"
#include "widgets/MyImageView.h"
#include "widgets/OnScreenTracker.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSet>
#include <QTemporaryDir>
#include <QVariantAnimation>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

using namespace BenchSupport;

namespace {

const QSize kWindow(1920, 1080);

// How often this thread has given up its core of its own accord so far (each time it
// waited for something).
long voluntaryWaits()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

double msSince(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void setShape(ServerThread &server, const HomeFeed::Shape &shape)
{
    server.withServer([&shape](DevServer &fake) { HomeFeed::setShape(fake, shape); });
}

// Ends the fade-in of every image in sight, as 0.5 s of waiting would.
void endFades(const QWidget &root)
{
    for (MyImageView *view : root.findChildren<MyImageView *>()) {
        if (view->hasImage() && view->fade().state() == QAbstractAnimation::Running) {
            auto &fade = const_cast<QVariantAnimation &>(view->fade());
            fade.setCurrentTime(fade.duration());
        }
    }
}

// Counts the remote images that painted something (an image, not yet faded out).
class DrawnCounter : public QObject
{
public:
    DrawnCounter() { qApp->installEventFilter(this); }
    ~DrawnCounter() override { qApp->removeEventFilter(this); }
    int drawn = 0;
    QList<QPair<QRect, const MyImageView *>> places; // where, in the viewport
    QWidget *viewport = nullptr;
    bool counting = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (counting && event->type() == QEvent::Paint) {
            auto *view = qobject_cast<MyImageView *>(watched);
            if (view && view->hasImage() && view->opacity() > 0 && viewport->isAncestorOf(view)) {
                ++drawn;
                places.append({QRect(view->mapTo(viewport, QPoint(0, 0)), view->size()), view});
            }
        }
        return false;
    }
};

int imagesShown(const QWidget &root)
{
    int shown = 0;
    for (MyImageView *v : root.findChildren<MyImageView *>())
        shown += v->isOnScreen() && v->hasImage();
    return shown;
}

// The first page is in and every image in sight has its picture (what is in sight now,
// not at the last check).
bool firstPageShown(const HomeView &view)
{
    if (view.tabChildView()->tabData().isEmpty())
        return false;
    OnScreenTracker::instance().checkNow();
    return visibleImagesShown(view) && imagesShown(view) > 0;
}

// A home screen of the window's size, shown, with its first page of rows in.
struct ShownHome
{
    HomeView view;
    TabChildView *feed;
    explicit ShownHome(Application &application) : view(&application), feed(view.tabChildView())
    {
        view.resize(kWindow);
        view.show();
        waitFor([this] { return !feed->tabData().isEmpty(); }, 30000);
    }
};

// Window made to first page drawn with every image in sight; the median of the warm runs.
double firstPage(Application &application, int runs, int *images)
{
    QList<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        HomeView view(&application);
        view.resize(kWindow);
        view.show();
        const bool ok = waitFor([&] { return firstPageShown(view); }, 30000);
        if (!ok)
            return -1;
        times << msSince(timer);
        *images = imagesShown(view);
    }
    return median(times.mid(1));
}

struct PaintFigures
{
    double median = 0;
    double worst = 0;
    double p95 = 0;
    int over8 = 0;
    double floorMedian = 0;
    double drawnPerFrame = 0;
    double inSightPerFrame = 0;
    double waitsPerFrame = 0; // times the painting thread blocked, a frame
    QString worstFrames; // the slowest frames: time, posters drawn, of them new since the frame before
};

// Pages in until the feed ends (or ten of them).
void loadAllPages(TabChildView *feed)
{
    QScrollBar *bar = feed->feedScrollArea()->verticalScrollBar();
    for (int i = 0; i < 10 && !feed->noMoreData(); ++i) {
        const int page = feed->page();
        bar->setValue(bar->maximum());
        waitFor([&] { return feed->page() > page || feed->noMoreData(); }, 10000);
    }
}

PaintFigures paintViewport(Application &application, int positions)
{
    ShownHome home(application);
    HomeView &view = home.view;
    TabChildView *feed = home.feed;
    QScrollBar *bar = feed->feedScrollArea()->verticalScrollBar();
    loadAllPages(feed);
    QWidget *viewport = feed->feedScrollArea()->viewport();
    QImage canvas(viewport->size(), QImage::Format_ARGB32_Premultiplied);
    // Written once before the first frame, as a window's backing store is by the time it
    // scrolls: the first frame would otherwise pay for the canvas's own fresh pages (1700
    // page faults, 20 to 70 ms in this virtual machine), which no frame of the app pays.
    canvas.fill(Qt::black);
    QList<double> paints;
    QList<double> floors;
    qint64 drawn = 0;
    qint64 inSight = 0;
    long waits = 0;
    DrawnCounter counter;
    counter.viewport = viewport;
    QHash<QSize, QPixmap> ready; // the floor's posters: scaled already, one per size
    QSet<const MyImageView *> before; // the posters the frame before drew
    struct Frame
    {
        double ms;
        int drawn;
        int fresh;
    };
    QList<Frame> frames;
    for (int i = 0; i < positions; ++i) {
        bar->setValue(bar->maximum() * i / (positions - 1));
        OnScreenTracker::instance().checkNow();
        waitFor([&] { return visibleImagesShown(view); }, 5000);
        endFades(view);
        QCoreApplication::processEvents();
        for (MyImageView *v : view.findChildren<MyImageView *>())
            inSight += v->isOnScreen() && v->hasImage();
        counter.drawn = 0;
        counter.places.clear();
        {
            QPainter painter(&canvas);
            QElapsedTimer timer;
            counter.counting = true;
            const long waitsBefore = voluntaryWaits();
            timer.start();
            viewport->render(&painter);
            paints << msSince(timer);
            waits += voluntaryWaits() - waitsBefore;
            counter.counting = false;
        }
        drawn += counter.drawn;
        QSet<const MyImageView *> now;
        for (const auto &place : std::as_const(counter.places))
            now.insert(place.second);
        frames.append({paints.last(), counter.drawn, int((now - before).size())});
        before = now;
        // The floor: the background and the same posters, blitted at their places.
        for (const auto &place : std::as_const(counter.places)) {
            if (!ready.contains(place.first.size())) {
                QPixmap pixmap(place.first.size());
                pixmap.fill(Qt::darkCyan);
                ready.insert(place.first.size(), pixmap);
            }
        }
        QPainter painter(&canvas);
        QElapsedTimer timer;
        timer.start();
        painter.fillRect(canvas.rect(), Qt::black);
        for (const auto &place : std::as_const(counter.places))
            painter.drawPixmap(place.first.topLeft(), ready.value(place.first.size()));
        floors << msSince(timer);
    }
    PaintFigures out;
    out.median = median(paints);
    out.worst = *std::max_element(paints.cbegin(), paints.cend());
    QList<double> sorted = paints;
    std::sort(sorted.begin(), sorted.end());
    out.p95 = sorted.at(sorted.size() * 95 / 100);
    out.over8 = int(std::count_if(paints.cbegin(), paints.cend(), [](double ms) { return ms > 8; }));
    out.floorMedian = median(floors);
    out.drawnPerFrame = double(drawn) / positions;
    out.inSightPerFrame = double(inSight) / positions;
    out.waitsPerFrame = double(waits) / positions;
    std::sort(frames.begin(), frames.end(), [](const Frame &a, const Frame &b) { return a.ms > b.ms; });
    for (const Frame &frame : frames.mid(0, 5))
        out.worstFrames += QStringLiteral(" %1 ms (%2 drawn, %3 new)").arg(frame.ms, 0, 'f', 2).arg(frame.drawn).arg(frame.fresh);
    std::printf("  (feed of %lld rows over %d pages)\n", qlonglong(feed->tabData().size()), feed->page());
    return out;
}

struct BackFigures
{
    int steps = 0;
    double median = 0;
    double worst = 0;
    double emptyAfterOneTurn = 0; // posters in sight still without their picture, a step
    double inSight = 0;
    double firstTwo = 0; // the first two steps back, whose posters left the screen last
    double emptyFirstTwo = 0;
    ImageLoader::Stats stats;
};

// Scrolling back: the whole feed read down a screen at a time, each screen's posters
// shown, then back up a screen at a time. Each step up is timed from the scroll to every
// poster in sight having its picture; after one turn of the event loop (what the next
// frame shows) the posters still without theirs are counted. pauseMs: how long the end
// of the feed is read before going back (the image memory shrinks once scrolling is quiet).
BackFigures scrollBack(Application &application, int pauseMs)
{
    ShownHome home(application);
    HomeView &view = home.view;
    TabChildView *feed = home.feed;
    loadAllPages(feed);
    QScrollBar *bar = feed->feedScrollArea()->verticalScrollBar();
    const int screen = feed->feedScrollArea()->viewport()->height();
    auto settle = [&] {
        OnScreenTracker::instance().checkNow();
        waitFor([&] { return visibleImagesShown(view); }, 5000);
    };
    for (int value = 0;; value += screen) {
        bar->setValue(qMin(bar->maximum(), value));
        settle();
        if (bar->value() >= bar->maximum())
            break;
    }
    if (pauseMs > 0)
        waitFor([] { return false; }, pauseMs);
    ImageLoader::shared().resetStats();
    BackFigures out;
    QList<double> times;
    qint64 empty = 0;
    qint64 inSight = 0;
    while (bar->value() > 0) {
        QElapsedTimer timer;
        timer.start();
        bar->setValue(qMax(0, bar->value() - screen));
        OnScreenTracker::instance().checkNow();
        QCoreApplication::processEvents();
        int emptyNow = 0;
        for (MyImageView *v : view.findChildren<MyImageView *>()) {
            if (v->isOnScreen() && MyImageView::wantsRequest(v->url())) {
                ++inSight;
                emptyNow += !v->hasImage();
            }
        }
        empty += emptyNow;
        settle();
        times << msSince(timer);
        if (times.size() <= 2) {
            out.firstTwo += times.last() / 2;
            out.emptyFirstTwo += emptyNow / 2.0;
        }
    }
    out.steps = int(times.size());
    out.median = median(times);
    out.worst = times.isEmpty() ? 0 : *std::max_element(times.cbegin(), times.cend());
    out.emptyAfterOneTurn = double(empty) / qMax(1, out.steps);
    out.inSight = double(inSight) / qMax(1, out.steps);
    out.stats = ImageLoader::shared().stats();
    return out;
}

// The rows of one page, as the feed decodes them.
QList<HomeItem> fetchPage(int category, int page)
{
    QList<HomeItem> rows;
    QObject context;
    bool done = false;
    Http::get(QStringLiteral("/tvapi/Index/getTabData?id=%1&page=%2").arg(category).arg(page), &context,
              [&](const Http::Reply &reply) {
                  done = true;
                  if (!reply)
                      return;
                  const QJsonArray list = reply->value(QStringLiteral("data"))
                                              .toObject()
                                              .value(QStringLiteral("data"))
                                              .toArray();
                  rows = toModelList<HomeItem>(anyArrayToJsonText(list)).value_or(QList<HomeItem>());
              });
    waitFor([&] { return done; }, 30000);
    return rows;
}

// Builds, shows and polishes what make does for each of count rows; ms per row.
double perRow(qsizetype count, const std::function<QWidget *(qsizetype, QWidget *)> &make)
{
    QWidget window;
    window.resize(kWindow);
    window.show();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    int y = 0;
    for (qsizetype i = 0; i < count; ++i) {
        if (QWidget *row = make(i, &window)) {
            row->move(0, y % kWindow.height());
            y += row->height();
            row->show();
        }
    }
    // Laid out, as the event loop would next; painting is what the paint figure measures.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return msSince(timer) / double(qMax<qsizetype>(1, count));
}

void pageBuild(int rowsPerPage)
{
    const QList<HomeItem> rows = fetchPage(1, 2);
    if (rows.isEmpty()) {
        std::printf("page build: no rows\n");
        return;
    }
    const FeedContext context{QSizeF(kWindow.width() - 32, kWindow.height() - 120), {}, {}, nullptr};
    QList<int> imagesPerRow;
    QList<double> builds;
    QList<double> floors;
    for (int run = 0; run < 7; ++run) {
        imagesPerRow.clear();
        builds << perRow(rows.size(), [&](qsizetype i, QWidget *parent) {
            QWidget *row = rowView(rows.at(i), context, parent);
            imagesPerRow << (row ? int(row->findChildren<MyImageView *>().size()) : 0);
            return row;
        });
        floors << perRow(rows.size(), [&](qsizetype i, QWidget *parent) {
            auto *row = new QWidget(parent);
            for (int k = 0; k < imagesPerRow.at(i); ++k)
                (new QWidget(row))->setGeometry(k * 10, 0, 10, 10);
            row->setFixedSize(kWindow.width(), 200);
            return row;
        });
    }
    const double build = median(builds);
    const double floor = median(floors);
    qsizetype images = 0;
    for (int n : std::as_const(imagesPerRow))
        images += n;
    std::printf("page build, %d rows (%lld images): %.3f ms per row (goal <= 0.5); floor %.3f ms per row; "
                "ratio to floor %.1f\n",
                int(rows.size()), qlonglong(images), build, floor, build / floor);
    Q_UNUSED(rowsPerPage);
}

// A feed scrolled down a screen at a time until it holds `rows` rows (every row on the way
// built and watched), then to its end.
void loadRows(TabChildView *feed, qsizetype rows)
{
    QScrollBar *bar = feed->feedScrollArea()->verticalScrollBar();
    const int screen = feed->feedScrollArea()->viewport()->height();
    while (feed->tabData().size() < rows && !feed->noMoreData()) {
        const int page = feed->page();
        bar->setValue(qMin(bar->maximum(), bar->value() + screen));
        QCoreApplication::processEvents();
        if (bar->value() == bar->maximum())
            waitFor([&] { return feed->page() > page || feed->noMoreData(); }, 30000);
    }
    while (bar->value() < bar->maximum()) {
        bar->setValue(qMin(bar->maximum(), bar->value() + screen));
        QCoreApplication::processEvents();
    }
}

// Steps one feed up and down over two screens of built rows above its last screen, so the
// loading row stays out of sight and no page arrives (and no row is built) in the middle of
// the figure. Each step, the scroll and the on-screen check, is timed alone.
struct Stepper
{
    TabChildView *feed;
    int value = -1;
    int direction = -1;

    void steps(int count, QList<double> &out)
    {
        QScrollBar *bar = feed->feedScrollArea()->verticalScrollBar();
        const int screen = feed->feedScrollArea()->viewport()->height();
        const int high = qMax(0, bar->maximum() - screen);
        const int low = qMax(0, high - 2 * screen);
        if (value < low || value > high) {
            value = high;
            bar->setValue(value);
        }
        OnScreenTracker::instance().checkNow();
        QCoreApplication::processEvents();
        for (int i = 0; i < count; ++i) {
            int next = value + direction * 120;
            if (next < low || next > high) {
                direction = -direction;
                next = value + direction * 120;
            }
            QElapsedTimer timer;
            timer.start();
            bar->setValue(next);
            OnScreenTracker::instance().checkNow();
            out << msSince(timer);
            value = next;
            QCoreApplication::processEvents(); // what came on screen asks for its images, untimed
        }
    }
};

// The step with 100, 400 and 1000 rows loaded, three feeds held side by side and their steps
// interleaved in short turns, so all three are measured under the same load; one window is
// shown at a time, so a check walks the feed being measured only.
void scrollTable(Application &application, ServerThread &server)
{
    const QList<int> marks = {100, 400, 1000};
    constexpr int kTurns = 40;
    constexpr int kStepsPerTurn = 15;
    std::printf("scroll step (ms, median of %d, interleaved) by rows loaded; the goal: 1000 rows within 20 %% "
                "of 100\n",
                kTurns * kStepsPerTurn);
    std::printf("  rows/page   100 rows   400 rows   1000 rows   ratio 1000/100   images watched at 1000\n");
    for (int rowsPerPage : {10, 40, 160}) {
        setShape(server, HomeFeed::Shape{rowsPerPage, 8, 1000 / rowsPerPage + 2});
        std::vector<std::unique_ptr<ShownHome>> homes;
        QList<Stepper> steppers;
        for (int mark : marks) {
            homes.push_back(std::make_unique<ShownHome>(application));
            loadRows(homes.back()->feed, mark);
            homes.back()->view.hide();
            steppers.append(Stepper{homes.back()->feed});
        }
        QList<QList<double>> times(marks.size());
        for (int turn = 0; turn < kTurns; ++turn) {
            for (qsizetype k = 0; k < marks.size(); ++k) {
                // A different order each turn, so none is always measured first after a switch.
                const qsizetype which = (k + turn) % marks.size();
                homes.at(which)->view.show();
                steppers[which].steps(kStepsPerTurn, times[which]);
                homes.at(which)->view.hide();
                OnScreenTracker::instance().checkNow();
                QCoreApplication::processEvents();
            }
        }
        QList<double> figures;
        for (const QList<double> &t : std::as_const(times))
            figures << median(t);
        const qsizetype watched = homes.back()->view.findChildren<MyImageView *>().size();
        std::printf("  %9d   %8.3f   %8.3f   %9.3f   %14.2f   %lld\n", rowsPerPage, figures.at(0),
                    figures.at(1), figures.at(2), figures.at(2) / figures.at(0), qlonglong(watched));
    }
    setShape(server, HomeFeed::Shape{});
}

} // namespace

int main(int argc, char *argv[])
{
    // The allocator set as main.cpp sets it: building and scrolling pay what the app pays.
    HeapPolicy::configure();
    QTemporaryDir home;
    isolate(home);
    QApplication app(argc, argv);
    ServerThread server([](DevServer &fake) { fake.setReplyKey(kReplyKey); });
    useFakeService(server.base(), kWindow);
    Application application;
    const QStringList args = app.arguments();
    const bool all = args.size() < 2;
    auto wants = [&](const char *name) { return all || args.contains(QLatin1String(name)); };

    if (wants("first")) {
        int images = 0;
        const double demo = firstPage(application, 6, &images);
        std::printf("first feed page drawn with its %d images in sight: warm median %.1f ms\n", images, demo);
        setShape(server, HomeFeed::Shape{160, 8, 2});
        firstPage(application, 2, &images); // the images of the long page, into memory
        const double tall = firstPage(application, 6, &images);
        std::printf("first page of 160 rows drawn with its %d images: warm median %.1f ms (goal < 100)\n",
                    images, tall);
        setShape(server, HomeFeed::Shape{});
    }
    // "shot file.png [screens]": the window with its first page drawn, to compare what two
    // builds draw; screens > 0 scrolls the feed down that many screens first (the rows with
    // their names below the posters stand further down).
    if (const int at = int(args.indexOf(QStringLiteral("shot"))); at > 0) {
        HomeView view(&application);
        view.resize(kWindow);
        view.show();
        waitFor([&] { return firstPageShown(view); }, 30000);
        if (const int screens = args.value(at + 2).toInt(); screens > 0) {
            QScrollArea *area = view.tabChildView()->feedScrollArea();
            area->verticalScrollBar()->setValue(screens * area->viewport()->height());
            waitFor([&] { return firstPageShown(view); }, 30000);
        }
        QElapsedTimer settle; // the background's fade to the category's colours
        settle.start();
        waitFor([&] { return settle.elapsed() > 600; }, 1000);
        endFades(view);
        QCoreApplication::processEvents();
        view.grab().save(args.value(at + 1));
        return 0;
    }
    // "shots prefix": the feed read to its end, then the viewport saved at ten scroll
    // positions from top to bottom, every poster in sight drawn (prefix-N.png), to compare
    // what two builds draw beyond the first screen.
    if (const int at = int(args.indexOf(QStringLiteral("shots"))); at > 0) {
        ShownHome home(application);
        loadAllPages(home.feed);
        QElapsedTimer settle; // the background's fade to the category's colours
        settle.start();
        waitFor([&] { return settle.elapsed() > 600; }, 1000);
        QScrollBar *bar = home.feed->feedScrollArea()->verticalScrollBar();
        for (int i = 0; i < 10; ++i) {
            bar->setValue(qMin(bar->maximum(), i * 900));
            OnScreenTracker::instance().checkNow();
            waitFor([&] { return visibleImagesShown(home.view); }, 5000);
            endFades(home.view);
            QCoreApplication::processEvents();
            home.view.grab().save(QStringLiteral("%1-%2.png").arg(args.value(at + 1)).arg(i));
        }
        return 0;
    }
    if (wants("paint")) {
        const PaintFigures paint = paintViewport(application, 200);
        std::printf("viewport paint, posters drawn after their fade-in: median %.2f ms (goal <= 4), worst %.2f "
                    "ms (goal <= 8; 95th percentile %.2f ms, %d frames over 8 ms), over 200 positions; %.1f "
                    "posters drawn a frame of %.1f in sight; floor (same posters blitted) %.2f ms; ratio to floor "
                    "%.1f\n",
                    paint.median, paint.worst, paint.p95, paint.over8, paint.drawnPerFrame, paint.inSightPerFrame,
                    paint.floorMedian, paint.median / paint.floorMedian);
        std::printf("  slowest frames:%s\n", qPrintable(paint.worstFrames));
        std::printf("  the painting thread blocked %.1f times a frame (Qt hands large fills to worker threads "
                    "and waits for them; on a busy machine each wait may last until a core is free)\n",
                    paint.waitsPerFrame);
    }
    if (wants("back")) {
        // Straight back from the end, then back after reading the end for 2 s.
        for (const int pauseMs : {0, 2000}) {
            const BackFigures back = scrollBack(application, pauseMs);
            if (pauseMs > 0)
                std::printf("after a pause of %d ms at the end: ", pauseMs);
            std::printf("scrolling back a screen at a time, %d steps: every poster in sight drawn after a median "
                        "%.2f ms, worst %.2f ms; %.1f of %.1f posters in sight still empty after one event-loop "
                        "turn; images from memory %d, from disk %d, downloaded %d; the first two steps: %.2f ms, "
                        "%.1f empty after one turn\n",
                        back.steps, back.median, back.worst, back.emptyAfterOneTurn, back.inSight,
                        back.stats.memoryHits, back.stats.diskHits, back.stats.downloads, back.firstTwo,
                        back.emptyFirstTwo);
        }
    }
    if (wants("build")) {
        setShape(server, HomeFeed::Shape{40, 8, 3});
        pageBuild(40);
        setShape(server, HomeFeed::Shape{});
    }
    if (wants("scroll"))
        scrollTable(application, server);
    return 0;
}
