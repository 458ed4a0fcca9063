#include "net/Http1Reply.h"

#include "net/HttpConnectionPool.h"
#include "net/HttpContentDecoder.h"
#include "net/UrlOrigin.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <algorithm>
#include <cstring>

namespace {

// What one turn takes from the connection, and what one decoding step may make of it:
// small enough that no turn of the event loop grows long, and that the size cap of the
// caller sees a body grow in steps it can stop.
constexpr qint64 kReadPieceBytes = 64 * 1024;
constexpr qsizetype kDecodedPieceBytes = 256 * 1024;

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

// The error Qt's own HTTP replies give for a status of 400 and above.
QNetworkReply::NetworkError errorOfStatus(int status)
{
    switch (status) {
    case 400:
    case 418:
        return QNetworkReply::ProtocolInvalidOperationError;
    case 401:
        return QNetworkReply::AuthenticationRequiredError;
    case 403:
        return QNetworkReply::ContentAccessDenied;
    case 404:
        return QNetworkReply::ContentNotFoundError;
    case 405:
        return QNetworkReply::ContentOperationNotPermittedError;
    case 407:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case 409:
        return QNetworkReply::ContentConflictError;
    case 410:
        return QNetworkReply::ContentGoneError;
    case 500:
        return QNetworkReply::InternalServerError;
    case 501:
        return QNetworkReply::OperationNotImplementedError;
    case 503:
        return QNetworkReply::ServiceUnavailableError;
    default:
        return status > 500 ? QNetworkReply::UnknownServerError : QNetworkReply::UnknownContentError;
    }
}

QNetworkReply::NetworkError errorOfSocket(QAbstractSocket::SocketError error)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QNetworkReply::ConnectionRefusedError;
    case QAbstractSocket::RemoteHostClosedError:
        return QNetworkReply::RemoteHostClosedError;
    case QAbstractSocket::HostNotFoundError:
        return QNetworkReply::HostNotFoundError;
    case QAbstractSocket::SocketTimeoutError:
        return QNetworkReply::TimeoutError;
    case QAbstractSocket::SslHandshakeFailedError:
    case QAbstractSocket::SslInternalError:
    case QAbstractSocket::SslInvalidUserDataError:
        return QNetworkReply::SslHandshakeFailedError;
    case QAbstractSocket::ProxyConnectionRefusedError:
        return QNetworkReply::ProxyConnectionRefusedError;
    case QAbstractSocket::ProxyConnectionClosedError:
        return QNetworkReply::ProxyConnectionClosedError;
    case QAbstractSocket::ProxyNotFoundError:
        return QNetworkReply::ProxyNotFoundError;
    case QAbstractSocket::ProxyConnectionTimeoutError:
        return QNetworkReply::ProxyTimeoutError;
    case QAbstractSocket::ProxyAuthenticationRequiredError:
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case QAbstractSocket::ProxyProtocolError:
        return QNetworkReply::UnknownProxyError;
    default:
        return QNetworkReply::UnknownNetworkError;
    }
}

// A header that can go on the wire as it stands: a token for a name, no line break or
// NUL in the value (which would end the header early and start one of the sender's
// choosing).
bool sendable(const QByteArray &name, const QByteArray &value)
{
    static const QByteArray tokenExtra = QByteArrayLiteral("!#$%&'*+-.^_`|~");
    const bool nameOk = !name.isEmpty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || tokenExtra.contains(c);
    });
    return nameOk && !value.contains('\r') && !value.contains('\n') && !value.contains('\0');
}

bool isReady(const QTcpSocket *socket)
{
    if (socket->state() != QAbstractSocket::ConnectedState)
        return false;
    const auto *tls = qobject_cast<const QSslSocket *>(socket);
    return !tls || tls->isEncrypted();
}

} // namespace

Http1Reply::Http1Reply(HttpConnectionPool &pool, QNetworkAccessManager::Operation operation,
                       const QNetworkRequest &request, const QByteArray &body, QNetworkRequest::RedirectPolicy policy,
                       int timeoutMs, qint64 maxBodyBytes, QObject *parent)
    : QNetworkReply(parent), m_pool(pool), m_body(body), m_policy(policy),
      m_redirectsLeft(request.maximumRedirectsAllowed()), m_maxBody(maxBodyBytes)
{
    setRequest(request);
    setUrl(request.url());
    setOperation(operation);
    m_method = operation == QNetworkAccessManager::PostOperation   ? QByteArrayLiteral("POST")
               : operation == QNetworkAccessManager::HeadOperation ? QByteArrayLiteral("HEAD")
                                                                   : QByteArrayLiteral("GET");
    QIODevice::open(QIODevice::ReadOnly);
    const int idleMs = request.transferTimeout() > 0 ? request.transferTimeout() : timeoutMs;
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleMs);
    connect(&m_idle, &QTimer::timeout, this, [this] { fail(TimeoutError, tr("Nothing arrived in time")); });
    // As with Qt's replies, nothing is signalled before the caller has connected.
    QMetaObject::invokeMethod(this, &Http1Reply::start, Qt::QueuedConnection);
}

Http1Reply::~Http1Reply()
{
    if (!m_over) {
        m_pool.withdraw(this);
        detach(false);
    }
}

void Http1Reply::start()
{
    if (m_over)
        return;
    const std::optional<HttpConnectionPool::Route> route = m_pool.routeFor(url());
    if (!route) {
        fail(ProxyNotFoundError, tr("No proxy offered can carry this request"));
        return;
    }
    const std::optional<QByteArray> head = requestHead(*route);
    if (!head) {
        fail(ProtocolInvalidOperationError, tr("A request header cannot be sent as it stands"));
        return;
    }
    m_head = *head;
    m_pool.acquire(url(), *route, this, [this](QTcpSocket *socket, bool reused) { attach(socket, reused); });
}

std::optional<QByteArray> Http1Reply::requestHead(const HttpConnectionPool::Route &route) const
{
    const QUrl address = url();
    // The target as Qt's HTTP stack writes it: the path and query, or the whole address
    // without its user and fragment for a proxy that forwards the request.
    QUrl::FormattingOptions format(QUrl::RemoveUserInfo | QUrl::RemoveFragment | QUrl::FullyEncoded);
    if (!route.forwarded)
        format |= QUrl::RemoveScheme | QUrl::RemoveAuthority;
    QUrl target = address;
    if (target.path().isEmpty())
        target.setPath(QStringLiteral("/"));
    else
        format |= QUrl::NormalizePathSegments;
    QByteArray host = address.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']';
    if (address.port() != -1 && address.port() != UrlOrigin::defaultPort(address.scheme()))
        host += ':' + QByteArray::number(address.port());

    QByteArray head = m_method + ' ' + target.toEncoded(format) + " HTTP/1.1\r\nHost: " + host + "\r\n";
    const QNetworkRequest &r = request();
    for (const QByteArray &name : r.rawHeaderList()) {
        const QByteArray value = r.rawHeader(name);
        if (!sendable(name, value))
            return std::nullopt;
        head += name + ": " + value + "\r\n";
    }
    if (m_method == "POST" || !m_body.isEmpty())
        head += "Content-Length: " + QByteArray::number(m_body.size()) + "\r\n";
    if (!r.hasRawHeader("Accept-Encoding"))
        head += "Accept-Encoding: gzip\r\n";
    if (!r.hasRawHeader("User-Agent"))
        head += "User-Agent: Mozilla/5.0\r\n"; // what Qt sends when a request names none
    if (route.forwarded && !route.proxy.user().isEmpty() && !r.hasRawHeader("Proxy-Authorization")) {
        // Basic, sent with the first request as curl does: the proxy was named with these
        // credentials, and it is the only scheme every forward proxy takes.
        head += "Proxy-Authorization: Basic " +
                (route.proxy.user() + QLatin1Char(':') + route.proxy.password()).toUtf8().toBase64() + "\r\n";
    }
    head += "Connection: keep-alive\r\n\r\n";
    return head;
}

void Http1Reply::attach(QTcpSocket *socket, bool reused)
{
    m_socket = socket;
    m_reused = reused;
    m_answered = false;
    m_headTaken = false;
    m_parser.emplace(m_method != "HEAD");
    m_decoding = false;
    m_decoder.reset();
    m_coded.clear();
    // The time-out counts the network's silence, from the moment the request has a
    // connection: waiting for one behind other requests to a slow host is not silence of
    // this request's own (the caller's deadline bounds that wait).
    restartIdleTimer();
    connect(socket, &QIODevice::readyRead, this, &Http1Reply::readIncoming);
    connect(socket, &QIODevice::bytesWritten, this, &Http1Reply::restartIdleTimer);
    connect(socket, &QAbstractSocket::disconnected, this, &Http1Reply::connectionLost);
    connect(socket, &QAbstractSocket::errorOccurred, this, &Http1Reply::socketError);
    if (isReady(socket)) {
        sendRequest();
    } else if (socket->state() == QAbstractSocket::UnconnectedState) {
        // Failed before this reply could listen (a connection found closed, or one that
        // could not even start).
        if (mayRetry())
            retry();
        else
            fail(errorOfSocket(socket->error()), socket->errorString());
    } else if (auto *tls = qobject_cast<QSslSocket *>(socket)) {
        connect(tls, &QSslSocket::encrypted, this, &Http1Reply::sendRequest, Qt::SingleShotConnection);
    } else {
        connect(socket, &QAbstractSocket::connected, this, &Http1Reply::sendRequest, Qt::SingleShotConnection);
    }
}

void Http1Reply::sendRequest()
{
    if (m_over || !m_socket)
        return;
    m_socket->write(m_head + m_body);
    m_socket->flush(); // now, rather than on the socket's next turn
    restartIdleTimer();
}

void Http1Reply::restartIdleTimer()
{
    if (!m_over && m_idle.interval() > 0)
        m_idle.start();
}

void Http1Reply::readIncoming()
{
    drain();
    // Should a read meet the end of the stream, the socket closes without a signal.
    if (!m_over && m_socket && m_socket->state() == QAbstractSocket::UnconnectedState)
        connectionLost();
}

void Http1Reply::drain()
{
    while (!m_over && m_socket && m_socket->bytesAvailable() > 0) {
        // Only what the socket holds already: a bounded piece per step, and never a read
        // that waits on the network.
        const QByteArray piece = m_socket->read(std::min(m_socket->bytesAvailable(), kReadPieceBytes));
        if (piece.isEmpty())
            break;
        m_answered = true;
        restartIdleTimer();
        qsizetype used = 0;
        while (!m_over && used < piece.size() && !m_parser->done()) {
            QByteArray body;
            const qsizetype taken = m_parser->feed(QByteArrayView(piece).sliced(used), &body);
            used += taken;
            if (m_parser->failed() || (taken == 0 && !m_parser->done())) {
                fail(ProtocolFailure, m_parser->failure());
                return;
            }
            if (!m_headTaken && m_parser->headDone()) {
                m_headTaken = true;
                if (!takeHead())
                    return;
            }
            if (!body.isEmpty())
                deliver(body);
        }
        if (!m_over && m_parser->done()) {
            // Bytes past the end of the reply: the connection is out of step; not reused.
            complete(used < piece.size() || (m_socket && m_socket->bytesAvailable() > 0));
            return;
        }
    }
}

bool Http1Reply::takeHead()
{
    const HttpResponseParser &parser = *m_parser;
    const int status = parser.status();
    const QList<QByteArray> location = parser.values("location");
    if (isRedirect(status) && !location.isEmpty()) {
        const QUrl target = url().resolved(QUrl::fromEncoded(location.constFirst()));
        const bool follows = m_policy == QNetworkRequest::NoLessSafeRedirectPolicy ||
                             m_policy == QNetworkRequest::SameOriginRedirectPolicy;
        if (follows) {
            const QString scheme = target.scheme().toLower();
            if (!target.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
                fail(ProtocolUnknownError, tr("A redirect to an address that is not HTTP"));
                return false;
            }
            if (m_redirectsLeft <= 0) {
                fail(TooManyRedirectsError, tr("Too many redirects"));
                return false;
            }
            const bool allowed = m_policy == QNetworkRequest::SameOriginRedirectPolicy
                                     ? UrlOrigin::same(url(), target)
                                     : !(url().scheme() == QLatin1String("https") && scheme == QLatin1String("http"));
            if (!allowed) {
                fail(InsecureRedirectError, tr("A redirect to another origin"));
                return false;
            }
            follow(target, status);
            return false;
        }
        setAttribute(QNetworkRequest::RedirectionTargetAttribute, QUrl::fromEncoded(location.constFirst()));
    }

    setAttribute(QNetworkRequest::HttpStatusCodeAttribute, status);
    setAttribute(QNetworkRequest::HttpReasonPhraseAttribute, parser.reason());
    // Repeated fields as one, the way Qt's replies give them.
    QList<QByteArray> names;
    QHash<QByteArray, QByteArray> joined;
    for (const auto &[name, value] : parser.headers()) {
        const QByteArray key = name.toLower();
        if (!joined.contains(key)) {
            names.append(name);
            joined.insert(key, value);
        } else {
            joined[key] += (key == "set-cookie" ? "\n" : ", ") + value;
        }
    }
    const QList<QByteArray> codings = parser.values("content-encoding");
    const bool decoding = !codings.isEmpty() && !request().hasRawHeader("Accept-Encoding") &&
                          HttpContentDecoder::decodes(codings.constLast());
    for (const QByteArray &name : names) {
        // A decoded body's length is not the one the server counted.
        if (decoding && name.compare("content-length", Qt::CaseInsensitive) == 0)
            continue;
        setRawHeader(name, joined.value(name.toLower()));
    }
    m_decoding = decoding;
    m_total = decoding ? -1 : parser.contentLength();
    if (m_total > m_maxBody) {
        fail(ProtocolFailure, tr("The reply body is larger than allowed"));
        return false;
    }
    emit metaDataChanged();
    return !m_over && m_socket;
}

void Http1Reply::follow(const QUrl &target, int status)
{
    // The rest of this answer is not wanted: its connection goes rather than be read out.
    detach(false);
    --m_redirectsLeft;
    QNetworkRequest next = request();
    next.setUrl(target);
    if (status != 307 && status != 308 && m_method != "HEAD") {
        m_method = QByteArrayLiteral("GET");
        m_body.clear();
        next.setHeader(QNetworkRequest::ContentTypeHeader, QVariant());
        setOperation(QNetworkAccessManager::GetOperation);
    }
    setRequest(next);
    setUrl(target);
    emit redirected(target);
    QMetaObject::invokeMethod(this, &Http1Reply::start, Qt::QueuedConnection);
}

void Http1Reply::deliver(const QByteArray &bytes)
{
    if (!m_decoding) {
        push(bytes);
        return;
    }
    // Made for the first body byte, so a reply without a body (HEAD, 204, 304, a length
    // of 0) is whole whatever coding its head names.
    if (!m_decoder)
        m_decoder = std::make_unique<HttpContentDecoder>();
    m_coded.append(bytes);
    qsizetype used = 0;
    for (;;) {
        QByteArray piece;
        const qsizetype n = m_decoder->decode(QByteArrayView(m_coded).sliced(used), &piece, kDecodedPieceBytes);
        if (n < 0) {
            fail(ProtocolFailure, tr("The reply body's coding is broken"));
            return;
        }
        used += n;
        if (!piece.isEmpty()) {
            push(piece);
            if (m_over)
                return;
        } else if (n == 0) {
            break;
        }
    }
    m_coded.remove(0, used);
}

void Http1Reply::push(const QByteArray &piece)
{
    if (piece.size() > m_maxBody - m_received) {
        fail(ProtocolFailure, tr("The reply body is larger than allowed"));
        return;
    }
    if (m_data.isEmpty()) {
        m_data = piece; // shared, not copied: most bodies come in one piece
    } else {
        // Grown by resize, which reallocates in place (a large block is remapped, not
        // copied): append would copy the whole body into a new block at each growth, so
        // a body near the bound would for a moment take twice its size.
        const qsizetype at = m_data.size();
        m_data.resize(at + piece.size());
        std::memcpy(m_data.data() + at, piece.constData(), size_t(piece.size()));
    }
    m_received += piece.size();
    emit readyRead();
    if (!m_over)
        emit downloadProgress(m_received, m_total);
}

void Http1Reply::connectionLost()
{
    if (m_over || !m_socket)
        return;
    drain(); // what came before the close
    if (m_over || !m_socket)
        return;
    m_parser->endOfStream();
    if (m_parser->done()) {
        complete(false);
    } else if (mayRetry()) {
        retry();
    } else {
        fail(RemoteHostClosedError, m_parser->failure());
    }
}

void Http1Reply::socketError(QAbstractSocket::SocketError error)
{
    if (m_over || !m_socket)
        return;
    // The close that follows says whether the reply was whole (a body may run to it).
    if (error == QAbstractSocket::RemoteHostClosedError)
        return;
    if (mayRetry())
        retry();
    else
        fail(errorOfSocket(error), m_socket->errorString());
}

// A kept connection may have been closed by the server just as the request went out;
// that request is sent once more on another, as Qt's HTTP stack does.
bool Http1Reply::mayRetry() const
{
    return m_reused && !m_answered && !m_retried;
}

void Http1Reply::retry()
{
    m_retried = true;
    detach(false);
    QMetaObject::invokeMethod(this, &Http1Reply::start, Qt::QueuedConnection);
}

void Http1Reply::complete(bool leftover)
{
    if (m_decoder && !m_decoder->ended()) {
        fail(ProtocolFailure, tr("The reply body's coding ended early"));
        return;
    }
    detach(m_parser->reusable() && !leftover);
    m_over = true;
    m_idle.stop();
    const int status = m_parser->status();
    if (status >= 400) {
        const NetworkError code = errorOfStatus(status);
        setError(code, tr("Error transferring %1 - server replied: %2")
                           .arg(url().toString(QUrl::RemoveUserInfo), QString::fromLatin1(m_parser->reason())));
        emit errorOccurred(code);
    }
    setFinished(true);
    emit readChannelFinished();
    emit finished();
}

void Http1Reply::fail(NetworkError code, const QString &text)
{
    if (m_over)
        return;
    m_over = true;
    m_idle.stop();
    m_pool.withdraw(this);
    detach(false);
    setError(code, text);
    setFinished(true);
    emit errorOccurred(code);
    emit readChannelFinished();
    emit finished();
}

void Http1Reply::detach(bool reusable)
{
    QTcpSocket *socket = m_socket;
    m_socket = nullptr;
    if (!socket)
        return;
    socket->disconnect(this);
    m_pool.release(socket, reusable);
}

void Http1Reply::abort()
{
    if (m_over)
        return;
    QNetworkReply::close();
    m_data.clear();
    fail(OperationCanceledError, tr("Operation canceled"));
}

void Http1Reply::close()
{
    QNetworkReply::close();
    if (!m_over)
        fail(OperationCanceledError, tr("Operation canceled"));
}

qint64 Http1Reply::bytesAvailable() const
{
    return QNetworkReply::bytesAvailable() + m_data.size();
}

qint64 Http1Reply::readData(char *data, qint64 maxSize)
{
    if (m_data.isEmpty())
        return m_over ? -1 : 0;
    const qint64 n = std::min<qint64>(maxSize, m_data.size());
    std::memcpy(data, m_data.constData(), size_t(n));
    m_data.remove(0, qsizetype(n));
    return n;
}
