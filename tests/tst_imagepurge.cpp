// The image memory purge: once the process is large, many requests become one purge
// 1.5 s later, and nothing happens while a page that keeps its images is showing.
#include "app/Consts.h"
#include "app/ImageMemory.h"
#include "app/ImageMemoryPurge.h"
#include "app/Log.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QTest>

namespace {
// Stands in for the image cache so a test can count how many purges actually reach clear();
// forget() does nothing because no test here looks at it.
class CountingMemory final : public ImageMemory
{
public:
    void clear() override { ++clears; }
    void forget(const QString &) override {}
    // The member outlives each test function, so init() sets it back to 0 before every test.
    int clears = 0;
};

// Holds scheduled purges so a test decides when they run.
struct ManualScheduler
{
    // Every delay the purge asked for, in order; a single scheduled purge shows up here as exactly
    // {1500}.
    QList<int> delays;
    // Purge callbacks held back until runAll(), so a test decides when a scheduled purge runs.
    QList<std::function<void()>> runs;

    void install()
    {
        // Replaces the real timer, so scheduling only records the request and nothing fires on its
        // own; the lambda captures this, so the scheduler must stay alive for as long as it is
        // installed.
        ImageMemoryPurge::setScheduler([this](int delayMs, std::function<void()> run) {
            delays.append(delayMs);
            runs.append(std::move(run));
        });
    }
    void runAll()
    {
        // Takes the list out before running it, so a purge that schedules again while it runs
        // lands in runs for the next runAll() and does not lengthen this loop.
        const auto pending = std::exchange(runs, {});
        for (const auto &run : pending)
            run();
    }
};
} // namespace

class TestImagePurge : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        TestSupport::resetAppState();
        // Puts the counting cache where the purge looks for the image cache, so clears counts
        // every purge that reaches it.
        ImageMemory::install(&m_memory);
        m_memory.clears = 0;
        m_footprint = 0;
        // The purge reads the process size through this hook, so each test sets m_footprint in MB
        // instead of depending on the real process size.
        ImageMemoryPurge::setFootprintSource([this] { return m_footprint; });
    }
    void cleanup()
    {
        ImageMemory::uninstall(&m_memory);
        // Sets the purge's state back to its starting point after each test.
        ImageMemoryPurge::reset();
    }

    // The size limit includes 300 MB itself: 300.0 schedules a purge and 299.9 does not. A reading
    // of 0 counts as below the limit, and a showing page blocks a purge even at 900 MB.
    void schedulesOnlyWhenLargeAndNoPageShowing_data()
    {
        QTest::addColumn<double>("footprint");
        QTest::addColumn<bool>("pageShowing");
        QTest::addColumn<bool>("scheduled");
        QTest::newRow("exactly 300 MB") << 300.0 << false << true;
        QTest::newRow("large") << 900.0 << false << true;
        QTest::newRow("299.9 MB") << 299.9 << false << false;
        QTest::newRow("unreadable (0)") << 0.0 << false << false;
        QTest::newRow("page showing") << 900.0 << true << false;
    }
    void schedulesOnlyWhenLargeAndNoPageShowing()
    {
        QFETCH(double, footprint);
        QFETCH(bool, pageShowing);
        QFETCH(bool, scheduled);
        ManualScheduler scheduler;
        scheduler.install();
        m_footprint = footprint;
        Consts::pageShowing = pageShowing;
        Consts::clearImageMemory();
        // A request that passes the checks schedules exactly one purge with a 1500 ms delay; one
        // that fails them schedules nothing.
        QCOMPARE(scheduler.delays, scheduled ? QList<int>{1500} : QList<int>{});
        QCOMPARE(ImageMemoryPurge::pending(), scheduled);
        // Running what was scheduled clears the cache once if a purge was scheduled, and in both
        // cases nothing is left pending afterwards.
        scheduler.runAll();
        QCOMPARE(m_memory.clears, scheduled ? 1 : 0);
        QCOMPARE(ImageMemoryPurge::pending(), false);
    }

    void manyRequestsMakeOnePurgeThenTheNextMayFollow()
    {
        ManualScheduler scheduler;
        scheduler.install();
        m_footprint = 450;
        // All 50 requests arrive while the first purge is still pending, so they fold into that
        // one scheduled run.
        for (int i = 0; i < 50; ++i)
            Consts::clearImageMemory();
        QCOMPARE(scheduler.runs.size(), 1);
        QCOMPARE(m_memory.clears, 0); // nothing before the delay

        // The log line should show this value and not 450, which shows the footprint is read again
        // after the clear.
        m_footprint = 120.5; // what the purge gave back
        LogCapture log;
        scheduler.runAll();
        QCOMPARE(m_memory.clears, 1);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().endsWith(" Mem:120.5"), qPrintable(log.lines().first()));

        // The first purge has finished, so it no longer blocks: two new requests at 310 MB make
        // one new scheduled run.
        m_footprint = 310;
        Consts::clearImageMemory();
        Consts::clearImageMemory();
        QCOMPARE(scheduler.runs.size(), 1);
        scheduler.runAll();
        QCOMPARE(m_memory.clears, 2);
    }

    void purgeWithoutARegisteredCacheStillEnds()
    {
        ManualScheduler scheduler;
        scheduler.install();
        // Removes the cache the purge would clear, so the purge runs with no cache to clear.
        ImageMemory::uninstall(&m_memory);
        m_footprint = 300;
        Consts::clearImageMemory();
        scheduler.runAll();
        // The purge still marks itself done, so later requests can schedule again.
        QCOMPARE(ImageMemoryPurge::pending(), false);
        QCOMPARE(m_memory.clears, 0);
    }

    void resetDropsAScheduledPurge()
    {
        ManualScheduler scheduler;
        scheduler.install();
        m_footprint = 300;
        Consts::clearImageMemory();
        // The test still holds the old callback and runs it, but by then it must clear nothing.
        Consts::reset(); // a fresh process: the old purge must not run into it
        scheduler.runAll();
        QCOMPARE(m_memory.clears, 0);
    }

    // The real delay, on the event loop: one purge, not before its time.
    void firesOnceOnTheTimer()
    {
        m_footprint = 300;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < 5; ++i)
            Consts::clearImageMemory();
        // Five requests and one second of waiting on the real event loop: still no clear, because
        // the delay is 1500 ms.
        QTest::qWait(1000);
        QCOMPARE(m_memory.clears, 0);
        QTRY_COMPARE_WITH_TIMEOUT(m_memory.clears, 1, 5000);
        // 1400 leaves room below 1500 ms; 5% early would be 1425 ms.
        QVERIFY(clock.elapsed() >= 1400); // coarse timers may fire up to 5% early
        // Waiting another 300 ms shows that the five requests did not queue a second purge.
        QTest::qWait(300);
        QCOMPARE(m_memory.clears, 1);
        QCOMPARE(ImageMemoryPurge::pending(), false);
    }

    void residentSizeComesFromTheProcess()
    {
        // With no test hook involved, the process's own resident size is read, so only loose
        // bounds are checked.
        const double mb = ImageMemoryPurge::residentMB();
        QVERIFY2(mb > 1 && mb < 100000, qPrintable(QString::number(mb)));
        // Removing the hook makes the footprint fall back to the process's own measurement, which
        // must be above 1 MB.
        ImageMemoryPurge::setFootprintSource(nullptr);
        QVERIFY(Consts::memoryFootprintMB() > 1);
    }

private:
    CountingMemory m_memory;
    // The footprint in MB that the test hook reports, set by each test before it requests a purge.
    double m_footprint = 0;
};

// Runs the tests without creating a GUI application; everything in this file works with a core
// event loop.
QTEST_GUILESS_MAIN(TestImagePurge)
#include "tst_imagepurge.moc"
