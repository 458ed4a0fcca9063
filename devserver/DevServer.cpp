/*
 * Turns each incoming HTTP request into a Request record, logs it, and answers it in order of
 * precedence: an injected fault, then a scripted answer, an exact route, a prefix route, or else a
 * 404. Query strings and form bodies are decoded strictly, so a badly encoded request yields
 * nothing rather than a guess. Replies are wrapped in the code/msg/data/isJiami envelope, and
 * "data" is enciphered with the reply key according to the cipher mode. The constructor registers
 * the catalogue routes, and listen must succeed before the server has a port.
 */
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
#include <QStringDecoder>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

// Returns the first header whose name matches ignoring case; an absent header and an empty value
// both give an empty array, and hasHeader tells them apart.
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

namespace {

// What may travel unescaped inside one name or value: the characters a query may hold,
// less the two that separate pairs and names from values.
bool travelsBare(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    // '&', '=', '%' and blanks are not in this set; decodeComponent admits '=' on its own, and
    // only inside query values.
    static const QByteArray extra = QByteArrayLiteral("-._~!$'()*+,;:@/?");
    return extra.contains(c);
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// How a form body and a query differ: a form's "+" is a blank, and a query's value may
// hold a bare "=" (the play-address key token's Base64 padding travels so).
struct Reading
{
    bool plusIsBlank;
    bool bareEquals;
};
constexpr Reading kForm{true, false};
constexpr Reading kQuery{false, true};

// One encoded name or value: "%XX" escapes decoded; absent for an escape cut short or not
// hex, a character that had to be escaped, or bytes that are not UTF-8.
std::optional<QString> decodeComponent(QByteArrayView text, Reading reading, bool isValue)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        if (c == '%') {
            // Two more characters must follow the '%': for a trailing "%4", i + 2 equals the size,
            // so high is -1 and the component is rejected.
            const int high = i + 2 < text.size() ? hexDigit(text.at(i + 1)) : -1;
            const int low = high >= 0 ? hexDigit(text.at(i + 2)) : -1;
            if (low < 0)
                return std::nullopt;
            // For "%e2", this is 14 * 16 + 2 = 226; the loop's ++i then steps past the second
            // digit.
            bytes.append(char(high * 16 + low));
            i += 2;
        } else if (!travelsBare(c) && !(c == '=' && isValue && reading.bareEquals)) {
            return std::nullopt;
        } else {
            // An escaped "%2B" was handled above and always yields a plus; a bare '+' becomes a
            // blank only in a form.
            bytes.append(reading.plusIsBlank && c == '+' ? ' ' : c);
        }
    }
    // A stateless decoder reads each component on its own, so a lone byte such as 0xFF sets
    // hasError and rejects the component.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = utf8.decode(bytes);
    if (utf8.hasError())
        return std::nullopt;
    return decoded;
}

// name -> value of an encoded query or form body. Strict, so a value the client failed
// to encode shows: nothing at all when a pair lacks its "=", does not decode, or repeats
// a name.
std::optional<QHash<QString, QString>> decodePairs(const QByteArray &text, Reading reading)
{
    QHash<QString, QString> out;
    // An empty text is an empty map, not a failure; "a=1&" instead splits into a trailing empty
    // pair with no '=', which rejects the whole text.
    if (text.isEmpty())
        return out;
    for (const QByteArray &pair : text.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        // This covers both a missing '=' (-1) and an empty name (0), so "=x" is rejected.
        if (eq < 1)
            return std::nullopt;
        // The split is at the first '=', so in a query "k=a==" gives the value "a==", while a form
        // rejects it.
        const auto name = decodeComponent(QByteArrayView(pair).first(eq), reading, false);
        const auto value = decodeComponent(QByteArrayView(pair).sliced(eq + 1), reading, true);
        if (!name || !value || out.contains(*name))
            return std::nullopt;
        out.insert(*name, *value);
    }
    return out;
}

} // namespace

QHash<QString, QString> DevServer::Request::form() const
{
    // A malformed body gives the same empty map as an empty body.
    return decodePairs(body, kForm).value_or(QHash<QString, QString>());
}

std::optional<QString> DevServer::Request::queryValue(const QString &name) const
{
    // The raw query is decoded again on each call.
    const auto pairs = decodePairs(rawQuery.toUtf8(), kQuery);
    if (!pairs || !pairs->contains(name))
        return std::nullopt;
    return pairs->value(name);
}

DevServer::DevServer(QObject *parent) : QObject(parent), m_server(std::make_unique<QHttpServer>())
{
    m_server->setMissingHandler([this](const QHttpServerRequest &request, QHttpServerResponder &&responder) {
        Request r;
        // The method's enum key is upper-cased, so Get becomes "GET".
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
            // The sent target is kept only when it starts with '/' and, once decoded, ends with
            // the parsed path: the target "//tvapi/x", parsed as host "tvapi" and path "/x",
            // qualifies.
            if (target.startsWith('/') && QUrl::fromPercentEncoding(target).endsWith(request.url().path()))
                r.rawPath = QString::fromLatin1(target);
        }
        r.path = r.rawPath;
        // Only leading slashes fold, and before decoding, so "/%2Fx" keeps no fold and decodes to
        // "//x".
        while (r.path.startsWith(QStringLiteral("//")))
            r.path.remove(0, 1);
        r.path = QUrl::fromPercentEncoding(r.path.toUtf8());
        r.rawQuery = request.url().query(QUrl::FullyEncoded);
        r.query = request.query();
        r.headers = request.headers();
        r.body = request.body();
        respond(r, std::move(responder));
    });
    // Catalogue routes exist from construction; scripts added later take precedence over them.
    Catalogue::install(*this);
}

DevServer::~DevServer() = default;

quint16 DevServer::listen(quint16 port)
{
    auto tap = std::make_unique<TargetTapServer>();
    // On failure the tap is destroyed here, m_tap stays null and the port stays 0.
    if (!tap->listen(QHostAddress::LocalHost, port))
        return 0;
    m_tap = tap.get();
    // After release, m_tap is a borrowed pointer that stays valid as long as m_server lives.
    m_server->bind(tap.release()); // the HTTP server owns it from here
    m_tap->followServerReads();
    // This is read from the tap, so listening on port 0 reports the port actually picked.
    m_port = m_tap->serverPort();
    return m_port;
}

QString DevServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void DevServer::handle(const QString &path, Handler handler)
{
    // A second route for the same path replaces the first.
    m_routes.insert(path, std::move(handler));
}

void DevServer::handlePrefix(const QString &prefix, Handler handler)
{
    // Prefix routes are tried in the order they were added, and the first match wins, so an
    // earlier short prefix shadows a later, longer one.
    m_prefixRoutes.append({prefix, std::move(handler)});
}

void DevServer::script(const QString &path, const Answer &answer)
{
    // Every request to the path gets this same copy of the answer, including its delay.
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
    // Even a 404 carries the plain envelope, with code 404 and null data.
    answer.body = envelope(404, QJsonValue(), false, QStringLiteral("no such path"));
    return answer;
}

QList<DevServer::Request> DevServer::requestsTo(const QString &path) const
{
    QList<Request> out;
    for (const Request &r : m_requests) {
        // Matching is on the folded, decoded path, not on rawPath.
        if (r.path == path)
            out.append(r);
    }
    return out;
}

QByteArray DevServer::envelope(int code, const QJsonValue &data, bool encipher, const QString &msg) const
{
    QJsonObject reply{{QStringLiteral("code"), code}, {QStringLiteral("msg"), msg}};
    if (encipher) {
        // The data is turned into JSON text first, so the enciphered value replaces the whole
        // "data" value.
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
    // Mixed mode is ignored here: only All enciphers.
    answer.body = envelope(code, data, m_cipher == Cipher::All);
    return answer;
}

DevServer::Answer DevServer::reply(const QJsonValue &data, bool encipherWhenMixed, int code,
                                   const QString &msg) const
{
    // A key of another length cannot encipher the way the client deciphers.
    const bool mixed = m_cipher == Cipher::Mixed && encipherWhenMixed && m_replyKey.size() == 32;
    Answer answer;
    // Under Plain, nothing is enciphered whatever encipherWhenMixed says; under Mixed with a
    // 16-character key, the reply stays plain.
    answer.body = envelope(code, data, m_cipher == Cipher::All || mixed, msg);
    return answer;
}

void DevServer::setUser(const QString &token, const QJsonObject &user)
{
    // A second call for the same token replaces the stored record.
    m_users.insert(token, user);
}

void DevServer::removeUser(const QString &token)
{
    m_users.remove(token);
}

std::optional<QJsonObject> DevServer::user(const QString &token) const
{
    // An empty token is turned away before the lookup, whatever setUser stored.
    if (token.isEmpty())
        return std::nullopt;
    const auto found = m_users.constFind(token);
    if (found == m_users.cend())
        return std::nullopt;
    return *found;
}

void DevServer::respond(const Request &request, QHttpServerResponder &&responder)
{
    // Requests are logged and signalled before faults are checked, so requestsTo also lists
    // requests that were answered with a fault.
    m_requests.append(request);
    emit requestReceived(request);

    if (const auto fault = m_faults.constFind(request.path); fault != m_faults.cend()) {
        answerWithFault(request, *fault, std::move(responder));
        return;
    }
    const Answer answer = usualAnswer(request);

    // The lambda holds its own copy of the answer so a delayed send can still use it;
    // Content-Length is always the body's size.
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
    // The move-only responder is shared so the timer's lambda can own it until it fires.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    // The timer's context is this server, so destroying the server cancels a pending send.
    QTimer::singleShot(answer.delayMs, this, [held, send, socket] {
        // The QPointer becomes null once the socket is deleted; in that case, or when the socket
        // is no longer connected, nothing is written and the responder is dropped along with the
        // lambda.
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            send(*held);
    });
}
