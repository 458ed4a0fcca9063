#pragma once

#include "DevServer.h"
#include "app/Log.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

namespace TestSupport {

// Watches the event loop while it lives: the longest time between two turns of a short
// timer, and the most the process's resident memory grew meanwhile. Tests of a failing
// service use it to show the window kept answering and the memory stayed bounded.
class Watchdog
{
public:
    Watchdog();
    qint64 longestGapMs() const;
    // In MB, over the resident size when it began (or restarted).
    double mostGrowthMB() const;
    void restart();

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longest = 0;
    int m_turns = 0;
    double m_startMB = 0;
    double m_peakMB = 0;
};

// One fault on one path of the fake service for the length of a test: the fault injected,
// a second server standing for "another host" that redirects point to, the client's
// time-out and deadline lowered (and the fake's drip interval below that time-out) so a
// silent or dripping service shows within a test, a watchdog and the log captured.
// Everything is undone when it goes out of scope.
class FaultCase
{
public:
    FaultCase(DevServer &server, const QString &path, DevServer::Fault fault);
    ~FaultCase();
    FaultCase(const FaultCase &) = delete;
    FaultCase &operator=(const FaultCase &) = delete;

    // The lowered time-out; longer in sanitizer builds, where a slow drip's steps can lag.
    static constexpr int kTimeoutMs = 1000 * kSlowdown;
    // The lowered deadline: past the slow drip's whole answer (about 1.5 s), far short of
    // a body dripped a byte per quarter time-out.
    static constexpr int kDeadlineMs = 4000 * kSlowdown;
    static constexpr int kDripIntervalMs = kTimeoutMs / 4;
    // How long past the deadline a request that outlived it may take to be let go of, and
    // the next one to be answered.
    static constexpr int kMarginMs = 3000 * kSlowdown;
    // How much the resident memory may grow while the case runs, absent for no bound: a
    // held request, an endless head or a drip cost next to nothing, only the screen's own
    // work. The 50 MB body is bounded by the reply cap, checked where the cap is.
    static std::optional<double> memoryBoundMB(DevServer::Fault fault);
    // How long a screen may take to show the outcome of any fault: past the time-out and
    // the slow drip, with room for a loaded machine; longer in sanitizer builds.
    static int settleMs();
    // The longest the event loop may go without a turn, scaled by kSlowdown. A 50 MB
    // body, a reset or a stall must never hold the window for anything like this.
    static int longestGapMs();
    // Starts the watchdog's record over: call it once the screen is built and waiting, so
    // the test's own set-up does not count as a stall.
    void watchFromHere() { m_watchdog.restart(); }

    DevServer::Fault fault() const { return m_fault; }
    const QString &path() const { return m_path; }
    DevServer &otherHost() { return *m_otherHost; }
    const LogCapture &log() const { return m_log; }
    // Whether this fault, by its nature, ends in a usable reply (the slow drip delivers the
    // whole usual answer).
    bool endsInReply() const { return m_fault == DevServer::Fault::SlowDrip; }

    // What went wrong beyond the screen's own outcome, empty when nothing: an event loop
    // that stalled, memory that grew past the fault's bound, a request that reached the
    // other host, one of the credentials (the session's token when the case began and
    // now, the shared keys, and extra) in the log, an answer of the fault whose connection
    // the client still held past the deadline and a margin, or a next request to the
    // faulty host that no answer came to within the deadline and a margin.
    QString problems(const QStringList &extraSecrets = {}) const;

    // One data row per fault (of faults) for each (label, path) pair, named "label/fault",
    // with the columns "path" (QString) and "fault" (DevServer::Fault).
    static void addRows(const QList<std::pair<QString, QString>> &labelledPaths,
                        const QList<DevServer::Fault> &faults = DevServer::allFaults());

private:
    // The requests the fault held let go of, and a next request answered.
    QStringList afterTheFault() const;

    DevServer &m_server;
    QString m_path;
    DevServer::Fault m_fault;
    std::unique_ptr<DevServer> m_otherHost;
    int m_previousTimeoutMs;
    int m_previousDeadlineMs;
    int m_previousDripIntervalMs;
    qsizetype m_heldBefore; // held answers of the fake before this case
    QString m_tokenAtStart;
    LogCapture m_log;
    Watchdog m_watchdog;
};

} // namespace TestSupport
