#pragma once

#include <QHash>
#include <QList>
#include <QNetworkProxy>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <map>
#include <optional>

class QTcpSocket;
class QTimer;

// The connections of the HTTP client, per scheme, host, port and route, on the thread that
// owns the pool. A request asks for one, uses it alone and gives it back: kept open for the
// next request when its reply ended cleanly, closed otherwise, so a request that ends in
// any other way never leaves its connection to the next one. Each host has its own
// connections and its own queue: a host that stalls holds back only its own requests.
class HttpConnectionPool : public QObject
{
    Q_OBJECT
public:
    // At most 6 connections to one host at once, as browsers do: enough for a screen's
    // requests, few enough not to look like a flood to the server. Later requests wait
    // for one of them to come free.
    static constexpr int kPerHost = 6;
    // An idle connection is closed after 30 s: servers close theirs after 60 s or more,
    // and a request sent on a connection the server is just closing has to be sent again.
    static constexpr int kIdleKeepMs = 30 * 1000;
    // What one connection reads ahead of its reply; the reply takes it in pieces.
    static constexpr qint64 kReadBufferBytes = 256 * 1024;

    // socket is the requester's alone until it gives it back; reused says it carried a
    // request before (and so may have been closed by the server since).
    using Ready = std::function<void(QTcpSocket *socket, bool reused)>;
    // The proxies to try for a request, best first, as a QNetworkProxyFactory answers.
    using ProxyLookup = std::function<QList<QNetworkProxy>(const QNetworkProxyQuery &query)>;

    // How a connection reaches its origin: straight, through a tunnel the socket opens
    // (an HTTP proxy's CONNECT, SOCKS 5), or to an HTTP proxy that takes each plain-HTTP
    // request whole, its target in absolute form. Proxies commonly allow CONNECT only to
    // port 443, so plain HTTP is forwarded, never tunnelled, as browsers and Qt's own
    // stack do.
    struct Route
    {
        QNetworkProxy proxy{QNetworkProxy::NoProxy};
        bool forwarded = false; // proxy is an HTTP proxy the requests go to in absolute form
    };

    explicit HttpConnectionPool(QObject *parent = nullptr);
    ~HttpConnectionPool() override;

    // Where the proxies for a request come from; by default the application's (its
    // proxy factory, or the system's, which never proxies a loopback address).
    void setProxyLookup(ProxyLookup lookup) { m_proxyLookup = std::move(lookup); }
    // The route for url: the first proxy of the lookup that can carry its scheme; none when
    // no proxy offered can.
    std::optional<Route> routeFor(const QUrl &url) const;

    // Hands requester a connection to url's scheme, host and port over route: an idle one
    // at once, a new one (still connecting) at once when the host has fewer than kPerHost,
    // or the first one to come free. ready runs on this thread, never after
    // withdraw(requester).
    void acquire(const QUrl &url, const Route &route, const QObject *requester, Ready ready);
    // requester no longer waits for a connection.
    void withdraw(const QObject *requester);
    // Gives back a connection acquire handed out: kept open when reusable, else closed.
    void release(QTcpSocket *socket, bool reusable);

    // Connections open to url's host on its route: in use and idle.
    int openConnections(const QUrl &url) const;

private:
    struct Waiting
    {
        const QObject *requester;
        Ready ready;
    };
    struct Host
    {
        QUrl origin; // scheme, host and port
        Route route;
        QList<QTcpSocket *> idle; // the most recently used last
        int busy = 0;
        QList<Waiting> waiting;
    };

    static QString keyOf(const QUrl &url, const Route &route);
    QTcpSocket *open(const QString &key, const Host &host);
    void handOut(const QString &key, Host &host, const Ready &ready);
    void serveWaiting(const QString &key);
    void keepIdle(QTcpSocket *socket);
    void close(QTcpSocket *socket);

    ProxyLookup m_proxyLookup;
    std::map<QString, Host> m_hosts; // stable references while requests come and go
    QHash<QTcpSocket *, QString> m_keyOf;
    QHash<QTcpSocket *, QTimer *> m_expiry;
};
