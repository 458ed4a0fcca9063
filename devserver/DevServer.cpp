#include "DevServer.h"

#include "Catalogue.h"
#include "TargetTapServer.h"
#include "net/JsonText.h"
#include "net/ReplyCipher.h"

#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

QByteArray DevServer::Request::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool DevServer::Request::hasHeader(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QHash<QString, QString> DevServer::Request::form() const
{
    QHash<QString, QString> out;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        if (eq > 0)
            out.insert(QString::fromUtf8(pair.left(eq)), QString::fromUtf8(pair.mid(eq + 1)));
    }
    return out;
}

DevServer::DevServer(QObject *parent) : QObject(parent), m_server(std::make_unique<QHttpServer>())
{
    m_server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        Request r;
        r.method =
            QByteArray(QMetaEnum::fromType<QHttpServerRequest::Method>().valueToKey(int(request.method())))
                .toUpper();
        r.rawPath = request.url().path(QUrl::FullyEncoded);
        // QHttpServer takes "//tvapi/x" for a host and a path; the target as sent says
        // which path was meant.
        if (m_tap) {
            QByteArray target = m_tap->takeTarget(responder.socket());
            if (const qsizetype queryStart = target.indexOf('?'); queryStart >= 0)
                target.truncate(queryStart);
            if (target.startsWith('/') && QUrl::fromPercentEncoding(target).endsWith(request.url().path()))
                r.rawPath = QString::fromLatin1(target);
        }
        r.path = r.rawPath;
        while (r.path.startsWith(QStringLiteral("//")))
            r.path.remove(0, 1);
        r.path = QUrl::fromPercentEncoding(r.path.toUtf8());
        r.rawQuery = request.url().query(QUrl::FullyEncoded);
        r.query = request.query();
        r.headers = request.headers();
        r.body = request.body();
        respond(r, std::move(responder));
    });
    Catalogue::install(*this);
}

DevServer::~DevServer() = default;

quint16 DevServer::listen(quint16 port)
{
    auto tap = std::make_unique<TargetTapServer>();
    if (!tap->listen(QHostAddress::LocalHost, port))
        return 0;
    m_tap = tap.get();
    m_server->bind(tap.release()); // the HTTP server owns it from here
    m_tap->followServerReads();
    m_port = m_tap->serverPort();
    return m_port;
}

QString DevServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void DevServer::handle(const QString &path, Handler handler)
{
    m_routes.insert(path, std::move(handler));
}

void DevServer::handlePrefix(const QString &prefix, Handler handler)
{
    m_prefixRoutes.append({prefix, std::move(handler)});
}

void DevServer::script(const QString &path, const Answer &answer)
{
    m_scripts.insert(path, [answer](const Request &) { return answer; });
}

void DevServer::script(const QString &path, Handler handler)
{
    m_scripts.insert(path, std::move(handler));
}

void DevServer::clearScripts()
{
    m_scripts.clear();
}

void DevServer::injectFault(const QString &path, Fault fault)
{
    m_faults.insert(path, fault);
}

void DevServer::clearFaults()
{
    m_faults.clear();
}

DevServer::Answer DevServer::usualAnswer(const Request &request)
{
    if (const auto scripted = m_scripts.constFind(request.path); scripted != m_scripts.cend())
        return (*scripted)(request);
    if (const auto route = m_routes.constFind(request.path); route != m_routes.cend())
        return (*route)(request);
    const auto prefixed = std::find_if(m_prefixRoutes.cbegin(), m_prefixRoutes.cend(),
                                       [&request](const auto &r) { return request.path.startsWith(r.first); });
    if (prefixed != m_prefixRoutes.cend())
        return prefixed->second(request);
    Answer answer;
    answer.status = 404;
    answer.body = envelope(404, QJsonValue(), false, QStringLiteral("no such path"));
    return answer;
}

QList<DevServer::Request> DevServer::requestsTo(const QString &path) const
{
    QList<Request> out;
    for (const Request &r : m_requests) {
        if (r.path == path)
            out.append(r);
    }
    return out;
}

QByteArray DevServer::envelope(int code, const QJsonValue &data, bool encipher, const QString &msg) const
{
    QJsonObject reply{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}};
    if (encipher) {
        reply.insert(QStringLiteral("data"), encodeJiamiData(toJsonText(data), m_replyKey));
        reply.insert(QStringLiteral("isJiami"), 1);
    } else {
        reply.insert(QStringLiteral("data"), data);
        reply.insert(QStringLiteral("isJiami"), 0);
    }
    return QJsonDocument(reply).toJson(QJsonDocument::Compact);
}

DevServer::Answer DevServer::ok(const QJsonValue &data, int code) const
{
    Answer answer;
    answer.body = envelope(code, data, m_cipher == Cipher::All);
    return answer;
}

DevServer::Answer DevServer::reply(const QJsonValue &data, bool encipherWhenMixed, int code,
                                   const QString &msg) const
{
    // A key of another length cannot encipher the way the client deciphers.
    const bool mixed = m_cipher == Cipher::Mixed && encipherWhenMixed && m_replyKey.size() == 32;
    Answer answer;
    answer.body = envelope(code, data, m_cipher == Cipher::All || mixed, msg);
    return answer;
}

void DevServer::setUser(const QString &token, const QJsonObject &user)
{
    m_users.insert(token, user);
}

void DevServer::removeUser(const QString &token)
{
    m_users.remove(token);
}

std::optional<QJsonObject> DevServer::user(const QString &token) const
{
    if (token.isEmpty())
        return std::nullopt;
    const auto found = m_users.constFind(token);
    if (found == m_users.cend())
        return std::nullopt;
    return *found;
}

void DevServer::respond(const Request &request, QHttpServerResponder &&responder)
{
    m_requests.append(request);
    emit requestReceived(request);

    if (const auto fault = m_faults.constFind(request.path); fault != m_faults.cend()) {
        answerWithFault(request, *fault, std::move(responder));
        return;
    }
    const Answer answer = usualAnswer(request);

    auto send = [answer](QHttpServerResponder &r) {
        r.writeStatusLine(QHttpServerResponder::StatusCode(answer.status));
        r.writeHeader("Content-Type", answer.contentType);
        for (const auto &[name, value] : answer.headers)
            r.writeHeader(name, value);
        r.writeHeader("Content-Length", QByteArray::number(answer.body.size()));
        r.writeBody(answer.body);
    };
    if (answer.delayMs <= 0) {
        send(responder);
        return;
    }
    // The client may give up while the answer waits; then its socket is gone.
    QPointer<QTcpSocket> socket = responder.socket();
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    QTimer::singleShot(answer.delayMs, this, [held, send, socket] {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            send(*held);
    });
}
