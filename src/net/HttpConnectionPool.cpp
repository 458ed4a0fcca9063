#include "net/HttpConnectionPool.h"
#include "net/UrlOrigin.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

HttpConnectionPool::HttpConnectionPool(QObject *parent) : QObject(parent) {}

HttpConnectionPool::~HttpConnectionPool() = default; // the sockets are children

QString HttpConnectionPool::keyOf(const QUrl &url, const Route &route)
{
    const QString scheme = url.scheme().toLower();
    QString key = scheme + QStringLiteral("://") + url.host(QUrl::FullyEncoded).toLower() + QLatin1Char(':') +
                  QString::number(UrlOrigin::portOf(url));
    const QNetworkProxy &proxy = route.proxy;
    if (proxy.type() != QNetworkProxy::NoProxy) {
        // Not the password: two accounts on one proxy differ by name already.
        key += QStringLiteral(" via %1 %2:%3 %4 %5")
                   .arg(int(proxy.type()))
                   .arg(proxy.hostName().toLower())
                   .arg(proxy.port())
                   .arg(proxy.user(), route.forwarded ? QStringLiteral("forwarded") : QStringLiteral("tunnel"));
    }
    return key;
}

std::optional<HttpConnectionPool::Route> HttpConnectionPool::routeFor(const QUrl &url) const
{
    const QNetworkProxyQuery query(url);
    const QList<QNetworkProxy> proxies =
        m_proxyLookup ? m_proxyLookup(query) : QNetworkProxyFactory::proxyForQuery(query);
    if (proxies.isEmpty())
        return Route{}; // a factory that names none: straight, as Qt's stack goes then
    const bool tls = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
    for (const QNetworkProxy &proxy : proxies) {
        switch (proxy.type()) {
        case QNetworkProxy::NoProxy:
        case QNetworkProxy::Socks5Proxy:
            return Route{proxy, false};
        case QNetworkProxy::HttpProxy:
            return Route{proxy, !tls};
        case QNetworkProxy::HttpCachingProxy:
            // Takes whole requests only: it can carry no TLS.
            if (!tls)
                return Route{proxy, true};
            break;
        case QNetworkProxy::DefaultProxy:
        case QNetworkProxy::FtpCachingProxy:
            break;
        }
    }
    return std::nullopt;
}

void HttpConnectionPool::acquire(const QUrl &url, const Route &route, const QObject *requester, Ready ready)
{
    const QString key = keyOf(url, route);
    Host &host = m_hosts[key];
    if (host.origin.isEmpty()) {
        host.origin.setScheme(url.scheme().toLower());
        host.origin.setHost(url.host());
        host.origin.setPort(UrlOrigin::portOf(url));
        host.route = route;
    }
    if (host.waiting.isEmpty() && (!host.idle.isEmpty() || host.busy < kPerHost)) {
        handOut(key, host, ready);
        return;
    }
    host.waiting.append({requester, std::move(ready)});
}

void HttpConnectionPool::withdraw(const QObject *requester)
{
    for (auto &[key, host] : m_hosts)
        host.waiting.removeIf([requester](const Waiting &w) { return w.requester == requester; });
}

void HttpConnectionPool::handOut(const QString &key, Host &host, const Ready &ready)
{
    ++host.busy;
    if (!host.idle.isEmpty()) {
        QTcpSocket *socket = host.idle.takeLast();
        socket->disconnect(this); // no longer watched as idle
        m_expiry.value(socket)->stop();
        ready(socket, true);
        return;
    }
    ready(open(key, host), false);
}

QTcpSocket *HttpConnectionPool::open(const QString &key, const Host &host)
{
    const QUrl &origin = host.origin;
    const bool tls = origin.scheme() == QLatin1String("https");
    QTcpSocket *socket = tls ? new QSslSocket(this) : new QTcpSocket(this);
    // Bounded, so a host that sends fast fills this buffer, not the memory, and each
    // turn of the event loop reads a bounded amount.
    socket->setReadBufferSize(kReadBufferBytes);
    connect(socket, &QAbstractSocket::connected, socket,
            [socket] { socket->setSocketOption(QAbstractSocket::LowDelayOption, 1); });
    auto *expiry = new QTimer(socket);
    expiry->setSingleShot(true);
    expiry->setInterval(kIdleKeepMs);
    connect(expiry, &QTimer::timeout, this, [this, socket] { close(socket); });
    m_keyOf.insert(socket, key);
    m_expiry.insert(socket, expiry);
    // The route was chosen once for the request; the socket must not look for another.
    if (host.route.forwarded) {
        socket->setProxy(QNetworkProxy::NoProxy);
        socket->connectToHost(host.route.proxy.hostName(), host.route.proxy.port());
        return socket;
    }
    socket->setProxy(host.route.proxy);
    // Certificates are checked as QSslSocket does by default, for the origin's name also
    // through a tunnel: a host whose certificate does not verify never gets the request.
    if (tls)
        static_cast<QSslSocket *>(socket)->connectToHostEncrypted(origin.host(), quint16(origin.port()));
    else
        socket->connectToHost(origin.host(), quint16(origin.port()));
    return socket;
}

void HttpConnectionPool::release(QTcpSocket *socket, bool reusable)
{
    const auto found = m_keyOf.constFind(socket);
    if (found == m_keyOf.cend())
        return;
    const QString key = *found;
    Host &host = m_hosts[key];
    --host.busy;
    if (reusable && socket->state() == QAbstractSocket::ConnectedState && socket->bytesAvailable() == 0)
        keepIdle(socket);
    else
        close(socket);
    // The next waiting request goes on a later turn, not inside the reply that gave this back.
    QMetaObject::invokeMethod(this, [this, key] { serveWaiting(key); }, Qt::QueuedConnection);
}

void HttpConnectionPool::keepIdle(QTcpSocket *socket)
{
    m_hosts[m_keyOf.value(socket)].idle.append(socket);
    // Anything from an idle connection (its close, or bytes no request asked for) ends it.
    connect(socket, &QIODevice::readyRead, this, [this, socket] { close(socket); });
    connect(socket, &QAbstractSocket::disconnected, this, [this, socket] { close(socket); });
    connect(socket, &QAbstractSocket::errorOccurred, this, [this, socket] { close(socket); });
    m_expiry.value(socket)->start();
}

void HttpConnectionPool::close(QTcpSocket *socket)
{
    const QString key = m_keyOf.take(socket);
    if (key.isEmpty())
        return;
    m_hosts[key].idle.removeOne(socket);
    m_expiry.remove(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void HttpConnectionPool::serveWaiting(const QString &key)
{
    Host &host = m_hosts[key];
    while (!host.waiting.isEmpty() && (!host.idle.isEmpty() || host.busy < kPerHost)) {
        const Waiting next = host.waiting.takeFirst();
        handOut(key, host, next.ready);
    }
}

int HttpConnectionPool::openConnections(const QUrl &url) const
{
    const auto route = routeFor(url);
    if (!route)
        return 0;
    const auto found = m_hosts.find(keyOf(url, *route));
    return found == m_hosts.end() ? 0 : found->second.busy + int(found->second.idle.size());
}
