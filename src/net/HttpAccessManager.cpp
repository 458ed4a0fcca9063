/*
 * Sends HTTP and HTTPS GET, HEAD and POST requests to Http1Reply and every other scheme or
 * operation to Qt's own manager. The pool gets its proxies through a lookup set here, and each
 * reply is a direct child that the destructor deletes while the pool member still exists.
 */
#include "net/HttpAccessManager.h"

#include "net/Http1Reply.h"

#include <QNetworkProxyFactory>

HttpAccessManager::HttpAccessManager(QObject *parent) : QNetworkAccessManager(parent)
{
    m_pool.setProxyLookup([this](const QNetworkProxyQuery &query) -> QList<QNetworkProxy> {
        if (QNetworkProxyFactory *factory = proxyFactory())
            return factory->queryProxy(query);
        // DefaultProxy means the manager names no proxy of its own, so the application-wide query
        // decides.
        if (proxy().type() != QNetworkProxy::DefaultProxy)
            return {proxy()};
        return QNetworkProxyFactory::proxyForQuery(query);
    });
}

HttpAccessManager::~HttpAccessManager()
{
    // The replies give their connections back to the pool as they go: before it does.
    qDeleteAll(findChildren<Http1Reply *>(Qt::FindDirectChildrenOnly));
}

QNetworkReply *HttpAccessManager::createRequest(Operation op, const QNetworkRequest &request,
                                                QIODevice *outgoingData)
{
    const QString scheme = request.url().scheme().toLower();
    const bool http = scheme == QLatin1String("http") || scheme == QLatin1String("https");
    if (!http || (op != GetOperation && op != HeadOperation && op != PostOperation))
        return QNetworkAccessManager::createRequest(op, request, outgoingData);
    // The body is read whole before the reply exists. With no device it stays empty, so a GET
    // sends no Content-Length and a POST sends "Content-Length: 0".
    const QByteArray body = outgoingData ? outgoingData->readAll() : QByteArray();
    const QVariant policy = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    // An absent attribute reads as 0, which falls back to the default, as does any value below 1.
    const qint64 maxBody = request.attribute(MaxBodyBytesAttribute).toLongLong();
    return new Http1Reply(m_pool, op, request, body,
                          policy.isValid() ? QNetworkRequest::RedirectPolicy(policy.toInt()) : redirectPolicy(),
                          transferTimeout(), maxBody > 0 ? maxBody : kDefaultMaxBodyBytes, this);
}
