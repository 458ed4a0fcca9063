#pragma once

#include "net/HttpConnectionPool.h"
#include "net/HttpResponseParser.h"

#include <QByteArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

class HttpContentDecoder;
class QTcpSocket;

// A reply of HttpAccessManager: one GET, HEAD or POST over HTTP/1.1 on a connection of
// the pool, read on this thread within the parser's bounds. For what the program uses of
// a reply it behaves as Qt's own: the status and reason attributes and the headers, then
// readyRead and downloadProgress, finished; the errors Qt gives for HTTP statuses;
// redirects by the request's policy; the request's transfer time-out, restarted by every
// byte sent or received (it starts once the request has a connection, not while it waits
// for one); abort() ending it at once. Whatever ends it early closes its connection, so
// nothing of it is left to hold back the next request to that host. Its body, decoded,
// may hold at most maxBodyBytes: a reply that would hold more fails as soon as that shows.
// Plain HTTP through an HTTP proxy goes to the proxy in absolute form.
class Http1Reply : public QNetworkReply
{
    Q_OBJECT
public:
    // timeoutMs: the transfer time-out when the request sets none (0: none).
    Http1Reply(HttpConnectionPool &pool, QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
               const QByteArray &body, QNetworkRequest::RedirectPolicy policy, int timeoutMs, qint64 maxBodyBytes,
               QObject *parent = nullptr);
    ~Http1Reply() override;

    void abort() override;
    void close() override;
    qint64 bytesAvailable() const override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;

private:
    void start();
    std::optional<QByteArray> requestHead(const HttpConnectionPool::Route &route) const;
    void attach(QTcpSocket *socket, bool reused);
    void sendRequest();
    void readIncoming();
    void drain();
    bool takeHead();
    void follow(const QUrl &target, int status);
    void deliver(const QByteArray &bytes);
    void push(const QByteArray &piece);
    void connectionLost();
    void socketError(QAbstractSocket::SocketError error);
    bool mayRetry() const;
    void retry();
    void complete(bool leftover);
    void fail(NetworkError code, const QString &text);
    void detach(bool reusable);
    void restartIdleTimer();

    HttpConnectionPool &m_pool;
    QByteArray m_method;
    QByteArray m_body;
    QByteArray m_head; // made once a start, from the address of that start
    QNetworkRequest::RedirectPolicy m_policy;
    int m_redirectsLeft;
    qint64 m_maxBody;
    QTimer m_idle;
    QPointer<QTcpSocket> m_socket;
    bool m_reused = false;   // the connection carried a request before this one
    bool m_answered = false; // some of a reply came on it
    bool m_retried = false;
    bool m_headTaken = false;
    bool m_over = false;
    std::optional<HttpResponseParser> m_parser;
    bool m_decoding = false; // the body comes in a coding this takes off
    std::unique_ptr<HttpContentDecoder> m_decoder; // made with the first body byte
    QByteArray m_coded; // body bytes not yet decoded
    QByteArray m_data;  // decoded, not yet read
    qint64 m_received = 0;
    qint64 m_total = -1;
};
