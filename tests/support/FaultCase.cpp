#include "support/FaultCase.h"

#include "app/Consts.h"
#include "net/Http.h"
#include "support/TestSupport.h"

#include <QTest>

namespace TestSupport {

Watchdog::Watchdog()
{
    m_since.start();
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        m_longest = std::max(m_longest, m_since.restart());
    });
    m_timer.start();
}

qint64 Watchdog::longestGapMs() const
{
    return std::max(m_longest, m_since.elapsed());
}

void Watchdog::restart()
{
    m_longest = 0;
    m_since.restart();
}

int FaultCase::settleMs()
{
    return 15000 * kSlowdown;
}

int FaultCase::longestGapMs()
{
    return 1500 * kSlowdown;
}

FaultCase::FaultCase(DevServer &server, const QString &path, DevServer::Fault fault)
    : m_server(server), m_path(path), m_fault(fault), m_otherHost(std::make_unique<DevServer>()),
      m_previousTimeoutMs(Http::timeoutMs()), m_tokenAtStart(Consts::token)
{
    if (m_otherHost->listen() == 0)
        qFatal("the second fake host could not listen on loopback");
    // Same machine, another host name: another origin to the client.
    m_server.setRedirectBase(QStringLiteral("http://localhost:%1").arg(m_otherHost->port()));
    m_server.injectFault(path, fault);
    Http::setTimeoutMs(kTimeoutMs);
}

FaultCase::~FaultCase()
{
    m_server.clearFaults();
    m_server.setRedirectBase({});
    Http::setTimeoutMs(m_previousTimeoutMs);
}

QString FaultCase::problems(const QStringList &extraSecrets) const
{
    QStringList found;
    if (m_watchdog.longestGapMs() > longestGapMs())
        found << QStringLiteral("the event loop stalled for %1 ms").arg(m_watchdog.longestGapMs());
    for (const DevServer::Request &request : m_otherHost->requests())
        found << QStringLiteral("the other host was asked for %1").arg(request.path);

    QStringList secrets = extraSecrets;
    secrets << m_tokenAtStart << Consts::token << kReplyKey << kProgressSecret << kKeyTokenKey;
    secrets.removeAll(QString());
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

void FaultCase::addRows(const QList<std::pair<QString, QString>> &labelledPaths,
                        const QList<DevServer::Fault> &faults)
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<DevServer::Fault>("fault");
    for (const auto &[label, path] : labelledPaths) {
        for (const DevServer::Fault fault : faults) {
            const QString name = label + QLatin1Char('/') + DevServer::faultName(fault);
            QTest::newRow(qPrintable(name)) << path << fault;
        }
    }
}

} // namespace TestSupport
