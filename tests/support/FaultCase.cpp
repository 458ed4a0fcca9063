/*
 * Implements the watchdog and the fault case declared in the header. The watchdog measures
 * event-loop gaps and resident memory from a 10 ms timer. For its lifetime, the fault case injects
 * a fault into the fake server and points redirects at a second server. It also lowers the
 * client's time-out and deadline, and its destructor puts them back. problems() gathers four kinds
 * of finding: watchdog breaches, held answers not let go of in time, a follow-up request left
 * unanswered, and leaks to the other host or into the log.
 */
#include "support/FaultCase.h"

#include "app/Consts.h"
#include "app/ImageMemoryPurge.h"
#include "net/Http.h"
#include "support/TestSupport.h"

#include <QDeadlineTimer>
#include <QTest>

namespace TestSupport {

Watchdog::Watchdog()
{
    m_since.start();
    m_startMB = m_peakMB = ImageMemoryPurge::residentMB();
    m_timer.setInterval(10);
    // Each turn restarts m_since, so a loop blocked for 800 ms records a gap of about 800 ms;
    // memory is read only every tenth turn, about once per 100 ms.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        m_longest = std::max(m_longest, m_since.restart());
        if (++m_turns % 10 == 0)
            m_peakMB = std::max(m_peakMB, ImageMemoryPurge::residentMB());
    });
    m_timer.start();
}

qint64 Watchdog::longestGapMs() const
{
    // Counts the time since the last turn too, so a stall still under way when asked is not
    // missed.
    return std::max(m_longest, m_since.elapsed());
}

double Watchdog::mostGrowthMB() const
{
    // The current size is included because growth after the last sampled turn would otherwise not
    // show.
    return std::max(m_peakMB, ImageMemoryPurge::residentMB()) - m_startMB;
}

void Watchdog::restart()
{
    m_longest = 0;
    m_since.restart();
    // The peak resets with the start, so growth during set-up does not count against the case.
    m_startMB = m_peakMB = ImageMemoryPurge::residentMB();
}

int FaultCase::settleMs()
{
    return 15000 * kSlowdown;
}

int FaultCase::longestGapMs()
{
    return 1500 * kSlowdown;
}

std::optional<double> FaultCase::memoryBoundMB(DevServer::Fault fault)
{
    if (fault == DevServer::Fault::Huge)
        return std::nullopt;
    // Every fault but Huge shares one bound: 48 MB plus kQuarantineMB.
    return 48 + kQuarantineMB;
}

FaultCase::FaultCase(DevServer &server, const QString &path, DevServer::Fault fault)
    : m_server(server), m_path(path), m_fault(fault), m_otherHost(std::make_unique<DevServer>()),
      m_previousTimeoutMs(Http::timeoutMs()), m_previousDeadlineMs(Http::deadlineMs()),
      m_previousDripIntervalMs(server.dripIntervalMs()), m_heldBefore(server.heldAnswers().size()),
      m_tokenAtStart(Consts::token)
{
    if (m_otherHost->listen() == 0)
        qFatal("the second fake host could not listen on loopback");
    // Same machine, another host name: another origin to the client.
    m_server.setRedirectBase(QStringLiteral("http://localhost:%1").arg(m_otherHost->port()));
    m_server.setDripIntervalMs(kDripIntervalMs);
    m_server.injectFault(path, fault);
    // The old time-out, deadline and drip interval were saved in the initializer list before these
    // calls, so the destructor can restore them.
    Http::setTimeoutMs(kTimeoutMs);
    Http::setDeadlineMs(kDeadlineMs);
}

FaultCase::~FaultCase()
{
    // Clears every fault on the server, not only this case's path.
    m_server.clearFaults();
    m_server.setRedirectBase({});
    m_server.setDripIntervalMs(m_previousDripIntervalMs);
    Http::setTimeoutMs(m_previousTimeoutMs);
    Http::setDeadlineMs(m_previousDeadlineMs);
}

QString FaultCase::problems(const QStringList &extraSecrets) const
{
    QStringList found;
    if (m_watchdog.longestGapMs() > longestGapMs())
        found << QStringLiteral("the event loop stalled for %1 ms").arg(m_watchdog.longestGapMs());
    if (const auto bound = memoryBoundMB(m_fault); bound && m_watchdog.mostGrowthMB() > *bound)
        found << QStringLiteral("the resident memory grew by %1 MB").arg(m_watchdog.mostGrowthMB(), 0, 'f', 1);
    found << afterTheFault();
    found.removeAll(QString());
    for (const DevServer::Request &request : m_otherHost->requests())
        found << QStringLiteral("the other host was asked for %1").arg(request.path);

    QStringList secrets = extraSecrets;
    secrets << m_tokenAtStart << Consts::token << kReplyKey << kProgressSecret << kKeyTokenKey;
    secrets.removeAll(QString());
    // Without this, a token present both at start and now would report the same log line twice.
    secrets.removeDuplicates();
    for (const QString &line : m_log.lines()) {
        for (const QString &secret : secrets) {
            // Masked forms keep four characters; anything longer is the secret itself.
            if (secret.size() > 4 && line.contains(secret))
                found << QStringLiteral("a credential in the log: ") + line;
        }
    }
    return found.join(QStringLiteral("; "));
}

QStringList FaultCase::afterTheFault() const
{
    QStringList found;
    // Every request the fault held ends by the deadline, and its connection with it.
    const qsizetype heldNow = m_server.heldAnswers().size();
    // Only answers held since this case began, from index m_heldBefore, are checked.
    for (qsizetype i = m_heldBefore; i < heldNow; ++i) {
        (void)QTest::qWaitFor(
            [&] {
                const DevServer::HeldAnswer &answer = m_server.heldAnswers().at(i);
                // Waits until the answer is closed or deadline plus margin has passed since it
                // began; with kSlowdown 1 that is 4000 + 3000 = 7000 ms.
                return answer.closedMs >= 0 ||
                       QDeadlineTimer::current().deadline() - answer.beganMs > kDeadlineMs + kMarginMs;
            },
            kDeadlineMs + kMarginMs);
        const DevServer::HeldAnswer &answer = m_server.heldAnswers().at(i);
        // A still-open answer (closedMs negative) or one closed too late both count.
        if (answer.closedMs < 0 || answer.closedMs - answer.beganMs > kDeadlineMs + kMarginMs)
            found << QStringLiteral("the client held the connection of a held answer to %1 past its deadline")
                         .arg(answer.path);
    }
    // The next request to the same host goes out and is answered.
    bool answered = false;
    QObject context;
    Http::get(m_server.baseUrl() + QStringLiteral("/fault-case/next-request"), &context,
              [&answered](const Http::Reply &reply) { answered = reply.has_value(); });
    // answered takes reply.has_value(), so an error reply leaves it false and the wait times out.
    if (!QTest::qWaitFor([&answered] { return answered; }, kDeadlineMs + kMarginMs))
        found << QStringLiteral("the next request to the faulty host was not answered in time");
    return found;
}

void FaultCase::addRows(const QList<std::pair<QString, QString>> &labelledPaths,
                        const QList<DevServer::Fault> &faults)
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<DevServer::Fault>("fault");
    for (const auto &[label, path] : labelledPaths) {
        for (const DevServer::Fault fault : faults) {
            // A label "feed" gives a row named "feed/" followed by the fault's name.
            const QString name = label + QLatin1Char('/') + DevServer::faultName(fault);
            QTest::newRow(qPrintable(name)) << path << fault;
        }
    }
}

} // namespace TestSupport
