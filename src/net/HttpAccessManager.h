#pragma once

#include "net/HttpConnectionPool.h"

#include <QNetworkAccessManager>

// Qt's access manager, with its HTTP and HTTPS GET, HEAD and POST requests carried by
// Http1Reply on this thread instead of by Qt's HTTP stack. Qt 6.4's stack reads a reply
// head a byte at a time with no bound, on one thread per manager: a server that sends
// header lines without end holds that thread for ever, so no request of the manager goes
// out again, and the head grows in memory until the server stops. Here a head has a
// bound, each host has connections of its own, and a request that ends, however it
// ends, gives its connection back or closes it. Proxies are the manager's, as Qt's stack
// takes them: its proxy factory, else its proxy, else the application's.
class HttpAccessManager : public QNetworkAccessManager
{
    Q_OBJECT
public:
    // The most a reply body may hold once decoded, unless its request says otherwise:
    // 64 MB, enough for anything a program reads whole into memory, and a bound on a small
    // compressed body that would expand a thousandfold.
    static constexpr qint64 kDefaultMaxBodyBytes = 64 * 1024 * 1024;
    // A request attribute (qint64, above 0) that sets that bound for the request alone,
    // higher or lower; without it the default holds.
    static constexpr QNetworkRequest::Attribute MaxBodyBytesAttribute =
        QNetworkRequest::Attribute(QNetworkRequest::User + 1);

    explicit HttpAccessManager(QObject *parent = nullptr);
    ~HttpAccessManager() override;

    HttpConnectionPool &pool() { return m_pool; }

protected:
    QNetworkReply *createRequest(Operation op, const QNetworkRequest &request,
                                 QIODevice *outgoingData = nullptr) override;

private:
    HttpConnectionPool m_pool;
};
