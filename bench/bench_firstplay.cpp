// The first opening of the player in a process, as a viewer sees it on the screen: a window
// stands for the detail page, the player page is made and shown over it (the web engine
// loads then), and a thread of its own reads the X server's screen every few milliseconds
// while the GUI thread may be busy. Reported: whether the window was made again (a new
// top-level window), how long the screen kept the page before (the program busy), how long
// it showed neither that page nor the player's close control (a black window), when the
// close control was first drawn, and when the web player reported its player. Each opening
// runs in a process of its own, as only a process's first opening loads the engine.
// Needs an X server: run it under xvfb-run. Usage: bench_firstplay [runs]
#include "BenchSupport.h"
#include "PlayerBench.h"
#include "ServerThread.h"
#include "player/PlayerPage.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <thread>
#include <vector>

using namespace BenchSupport;

namespace {
const QColor kPageBefore(0x20, 0x30, 0x40);
const QSize kWindow(1280, 720);

struct Sample
{
    qint64 ms;
    bool closeDrawn; // white ink where the close button sits
    bool pageBefore; // the window's middle in the colour of the page before
};

// Reads two small areas of the screen until told to stop: the close button's square
// (36 in, 90 across) and a point in the window's middle.
class ScreenReader
{
public:
    ScreenReader(QPoint origin, const QElapsedTimer &clock) : m_origin(origin), m_clock(clock)
    {
        m_thread = std::thread([this] { run(); });
    }
    ~ScreenReader() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    std::vector<Sample> samples()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_samples;
    }

private:
    void run()
    {
        Display *display = XOpenDisplay(nullptr);
        if (!display)
            return;
        const Window root = DefaultRootWindow(display);
        const auto channel = [](unsigned long p, int shift) { return int((p >> shift) & 255); };
        while (!m_stop) {
            Sample sample{m_clock.elapsed(), false, false};
            if (XImage *image = XGetImage(display, root, m_origin.x() + 40, m_origin.y() + 40, 90, 90, AllPlanes, ZPixmap)) {
                for (int y = 0; y < 90 && !sample.closeDrawn; ++y) {
                    for (int x = 0; x < 90 && !sample.closeDrawn; ++x) {
                        const unsigned long p = XGetPixel(image, x, y);
                        sample.closeDrawn = channel(p, 16) > 220 && channel(p, 8) > 220 && channel(p, 0) > 220;
                    }
                }
                XDestroyImage(image);
            }
            if (XImage *image = XGetImage(display, root, m_origin.x() + kWindow.width() / 2,
                                          m_origin.y() + kWindow.height() / 2, 1, 1, AllPlanes, ZPixmap)) {
                const unsigned long p = XGetPixel(image, 0, 0);
                sample.pageBefore = QColor(channel(p, 16), channel(p, 8), channel(p, 0)) == kPageBefore;
                XDestroyImage(image);
            }
            {
                std::lock_guard<std::mutex> lock(m_mutex);
                m_samples.push_back(sample);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
        XCloseDisplay(display);
    }

    QPoint m_origin;
    const QElapsedTimer &m_clock;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    std::vector<Sample> m_samples;
};

// One opening; prints "RESULT recreated frozen black closeDrawn created" (ms after the tap).
int child(int argc, char *argv[])
{
    QTemporaryDir home;
    // It reads the X server's screen, so it shows on X (the other benchmarks default to
    // offscreen).
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    isolate(home);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        std::fprintf(stderr, "bench_firstplay reads the X server's screen: run it under xvfb-run\n");
        return 1;
    }
    ServerThread server(PlayerBench::setUpService);
    PlayerBench::useService(server.base(), kWindow);

    QWidget host;
    host.setAutoFillBackground(true);
    QPalette palette = host.palette();
    palette.setColor(QPalette::Window, kPageBefore);
    host.setPalette(palette);
    host.setGeometry(QRect(QPoint(0, 0), kWindow));
    host.show();
    waitFor([] { return false; }, 500);
    const WId before = host.winId();
    QElapsedTimer clock;
    clock.start();
    ScreenReader reader(host.mapToGlobal(QPoint(0, 0)), clock);
    waitFor([] { return false; }, 100);

    bool show = true;
    const qint64 tap = clock.elapsed();
    auto *page = new PlayerPage(Binding<bool>::to(show), PlayerBench::episodeOne(), &host);
    page->setGeometry(host.rect());
    page->show();
    if (!waitFor([page] { return !page->webLoading(); }, 120000)) {
        std::fprintf(stderr, "the web player never reported its player\n");
        return 1;
    }
    const qint64 created = clock.elapsed() - tap;
    waitFor([] { return false; }, 500);
    reader.stop();
    const bool recreated = host.winId() != before;
    delete page;

    qint64 frozen = -1, closeDrawn = -1, black = 0, last = tap;
    for (const Sample &sample : reader.samples()) {
        if (sample.ms < tap)
            continue;
        if (frozen < 0 && !sample.pageBefore)
            frozen = sample.ms - tap;
        if (closeDrawn < 0 && sample.closeDrawn)
            closeDrawn = sample.ms - tap;
        if (!sample.pageBefore && !sample.closeDrawn)
            black += sample.ms - last;
        last = sample.ms;
    }
    std::printf("RESULT %d %lld %lld %lld %lld\n", int(recreated), frozen, black, closeDrawn, created);
    return 0;
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);
    QCoreApplication app(argc, argv);
    const int runs = qMax(1, app.arguments().value(1, QStringLiteral("5")).toInt());
    QList<double> frozen, black, closeDrawn, created;
    int recreated = 0;
    for (int run = 0; run < runs; ++run) {
        QProcess process;
        process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        process.waitForFinished(180000);
        const QByteArray out = process.readAllStandardOutput();
        const qsizetype at = out.indexOf("RESULT ");
        if (process.exitCode() != 0 || at < 0) {
            std::fprintf(stderr, "run %d failed\n", run + 1);
            return 1;
        }
        const QList<QByteArray> fields = out.mid(at + 7).trimmed().split('\n').value(0).split(' ');
        recreated += fields.value(0).toInt();
        frozen.append(fields.value(1).toDouble());
        black.append(fields.value(2).toDouble());
        closeDrawn.append(fields.value(3).toDouble());
        created.append(fields.value(4).toDouble());
        std::printf("run %d: window made again %s, page before kept %s ms, black %s ms, close control drawn at %s ms, "
                    "player reported at %s ms\n",
                    run + 1, fields.value(0) == "1" ? "yes" : "no", fields.value(1).constData(),
                    fields.value(2).constData(), fields.value(3).constData(), fields.value(4).constData());
        std::fflush(stdout);
    }
    std::printf("first opening, medians of %d (ms after the tap): page before kept %.0f, black %.0f, close control drawn "
                "at %.0f, player reported at %.0f; window made again in %d of %d runs\n",
                runs, median(frozen), median(black), median(closeDrawn), median(created), recreated, runs);
    return 0;
}
