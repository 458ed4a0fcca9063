#include "net/Http.h"

#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "app/ServiceSettings.h"
#include "net/HttpAccessManager.h"
#include "net/JsonText.h"
#include "net/ReplyCipher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <utility>

namespace {
int g_timeoutMs = Http::kTimeoutMs;
int g_deadlineMs = Http::kDeadlineMs;

bool isQueryAllowed(uchar c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    static const QByteArray extra = QByteArrayLiteral("-._~!$&'()*+,;=:@/?");
    return extra.contains(char(c));
}

qint64 g_maxReplyBytes = Http::kMaxReplyBytes;
int g_liveRequests = 0;

// A 401 refuses the token the request carried. The session now is another one when that
// token is no longer current (signed in again since, or the stored token arrived after the
// request went out without it), or while the stored token is still on its way: keep it.
void signOutIfCurrent(const QString &address, const QString &sentToken)
{
    if (sentToken != Consts::token || Application::tokenPending())
        return;
    logLine(QStringLiteral("退出登录! [401] Token : [") + maskSecret(Consts::token) +
            QStringLiteral("]  URL : [") + maskAddress(address) + QStringLiteral("]"));
    Application::signOut();
}

// A failure found before anything was sent still answers, on a later turn, so the caller's
// own failure path runs as for any other failure.
void failLater(QObject *context, Http::Callback callback)
{
    if (!callback)
        return;
    QObject *receiver = context ? context : &Http::manager();
    QTimer::singleShot(0, receiver, [callback = std::move(callback)] { callback(std::nullopt); });
}

// Network-layer, proxy and protocol failures carry no usable HTTP answer.
bool isTransportError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 1 && code <= 199) || (code >= 301 && code <= 399);
}
} // namespace

QNetworkAccessManager &Http::manager()
{
    static QNetworkAccessManager *nam = new HttpAccessManager; // lives as long as the process
    return *nam;
}

int Http::liveRequests()
{
    return g_liveRequests;
}

qint64 Http::maxReplyBytes()
{
    return g_maxReplyBytes;
}

int Http::timeoutMs()
{
    return g_timeoutMs;
}

void Http::setTimeoutMs(int ms)
{
    g_timeoutMs = std::max(1, ms);
}

int Http::deadlineMs()
{
    return g_deadlineMs;
}

void Http::setDeadlineMs(int ms)
{
    g_deadlineMs = std::max(1, ms);
}

void Http::setMaxReplyBytes(qint64 bytes)
{
    g_maxReplyBytes = bytes;
}

std::optional<qint64> Http::integerOf(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // toInteger falls back for a fraction or a number outside the 64-bit range; two
    // different fallbacks tell a whole number from a rejected one without a lossy cast.
    const qint64 a = value.toInteger(0);
    const qint64 b = value.toInteger(1);
    if (a != b)
        return std::nullopt;
    return a;
}

bool Http::isSuccess(const QJsonObject &reply)
{
    const auto code = integerOf(reply.value(QStringLiteral("code")));
    return code && *code == 1;
}

std::optional<QJsonObject> Http::successData(const Reply &reply)
{
    if (!reply || !isSuccess(*reply))
        return std::nullopt;
    const QJsonValue data = reply->value(QStringLiteral("data"));
    if (!data.isObject())
        return std::nullopt;
    return data.toObject();
}

QString Http::percentEncodeForQuery(const QString &text)
{
    return encodeForQuery(text, false);
}

QString Http::encodeForQuery(const QString &text, bool keepEscapes)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        const uchar c = uchar(ch);
        if (isQueryAllowed(c) || (keepEscapes && c == '%')) {
            out.append(QLatin1Char(char(c)));
        } else {
            out.append(QLatin1Char('%'));
            out.append(QLatin1Char(hex[c >> 4]));
            out.append(QLatin1Char(hex[c & 0xF]));
        }
    }
    return out;
}

QString Http::addressFor(const QString &url)
{
    const QString text = url.startsWith(QLatin1String("http"), Qt::CaseSensitive)
                             ? url
                             : ServiceSettings::current().apiBase + QLatin1Char('/') + url;
    return percentEncodeForQuery(text);
}

QString Http::encodedAddressFor(const QString &url)
{
    const QString text = url.startsWith(QLatin1String("http"), Qt::CaseSensitive)
                             ? url
                             : ServiceSettings::current().apiBase + QLatin1Char('/') + url;
    return encodeForQuery(text, true);
}

QString Http::queryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

std::optional<QNetworkRequest> Http::buildRequest(const QString &url)
{
    return requestFor(addressFor(url));
}

std::optional<QNetworkRequest> Http::requestFor(const QString &text)
{
    const QUrl address = QUrl::fromEncoded(text.toLatin1(), QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty())
        return std::nullopt;
    QNetworkRequest request(address);
    request.setTransferTimeout(g_timeoutMs);
    // The client stops a body past the cap as soon as its length or its growth shows, not
    // after it filled the memory.
    request.setAttribute(HttpAccessManager::MaxBodyBytesAttribute, g_maxReplyBytes);
    // Qt re-sends the headers, the token among them, to wherever a redirect points.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    // An empty value must still send the header, so never hand Qt a null byte array.
    auto headerValue = [](const QString &v) { return v.isEmpty() ? QByteArray("") : v.toUtf8(); };
    request.setRawHeader("lang", headerValue(Consts::lang));
    request.setRawHeader("token", headerValue(Consts::token));
    request.setRawHeader("terminal", "mac-tv");
    request.setRawHeader("version", headerValue(Consts::appVersion));
    return request;
}

QByteArray Http::formBody(const Params &params)
{
    // Everything but the unreserved characters is escaped, so a value holding "&", "=",
    // "+" or "%" arrives as the one value it is ("+" would read as a blank). Signatures
    // are worked out over the values before this, as the service reads them back.
    QByteArrayList pairs;
    pairs.reserve(params.size());
    for (const auto &[name, value] : params)
        pairs.append(QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value.toString()));
    return pairs.join('&');
}

void Http::get(const QString &url, QObject *context, Callback callback)
{
    send(Method::Get, addressFor(url), {}, context, std::move(callback));
}

void Http::getEncoded(const QString &url, QObject *context, Callback callback)
{
    send(Method::Get, encodedAddressFor(url), {}, context, std::move(callback));
}

void Http::post(const QString &url, const Params &params, QObject *context, Callback callback)
{
    send(Method::Post, addressFor(url), formBody(params), context, std::move(callback));
}

void Http::send(Method method, const QString &address, const QByteArray &body, QObject *context,
                Callback callback)
{
    auto request = requestFor(address);
    if (!request) {
        failLater(context, std::move(callback));
        return;
    }
    const QString sentToken = Consts::token; // what the request's "token" header carries
    QNetworkReply *reply = nullptr;
    if (method == Method::Get) {
        reply = manager().get(*request);
    } else {
        // Qt would pick this type itself (with a warning); the service reads a form body.
        request->setHeader(QNetworkRequest::ContentTypeHeader,
                           QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = manager().post(*request, body);
    }
    // Over once: at its end (an abort ends it too), or when the reply goes without one.
    ++g_liveRequests;
    auto over = std::make_shared<bool>(false);
    auto release = [over] {
        if (!std::exchange(*over, true))
            --g_liveRequests;
    };
    QObject::connect(reply, &QObject::destroyed, release);
    // The time-out restarts with every byte; this ends the request however it trickles.
    auto *deadline = new QTimer(reply);
    deadline->setSingleShot(true);
    QObject::connect(deadline, &QTimer::timeout, reply, &QNetworkReply::abort);
    deadline->start(g_deadlineMs);
    // A closed page must never hear back, even from inside its own destructor, where a
    // QPointer to it may not have been cleared yet: mark the request first, then abort.
    auto cancelled = std::make_shared<bool>(false);
    if (context) {
        QObject::connect(context, &QObject::destroyed, reply, [reply, cancelled] {
            *cancelled = true;
            reply->abort();
        });
    }
    QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [reply, method, address, sentToken, cancelled, release, callback = std::move(callback)] {
            release();
            reply->deleteLater();
            if (*cancelled)
                return;
            const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
            std::optional<int> status;
            if (statusAttr.isValid() && !isTransportError(reply->error()))
                status = statusAttr.toInt();
            const QByteArray bytes = status ? reply->readAll() : QByteArray();
            const Reply result = interpret(method, status, bytes, address, sentToken);
            if (callback && !*cancelled)
                callback(result);
        });
}

Http::Reply Http::interpret(Method method, std::optional<int> status, const QByteArray &body,
                            const QString &address, const QString &sentToken)
{
    if (!status) {
        logLine(QStringLiteral("Error"));
        return std::nullopt;
    }
    if (*status == 401) {
        signOutIfCurrent(address, sentToken);
        return std::nullopt;
    }
    if (*status >= 500) {
        logLine(QStringLiteral("异常请求 : [URL : [") + maskAddress(address) + QStringLiteral("]"));
        return std::nullopt;
    }

    QJsonObject reply;
    switch (classifyJson(body, &reply)) {
    case JsonParse::Invalid:
        logLine(QStringLiteral("Error"));
        return std::nullopt;
    case JsonParse::OtherValue:
        return std::nullopt;
    case JsonParse::Object:
        break;
    }

    const bool isGet = method == Method::Get;
    if (isGet) {
        const auto code = integerOf(reply.value(QStringLiteral("code")));
        if (!code)
            return std::nullopt;
        if (*code == 401) {
            signOutIfCurrent(address, sentToken);
            return std::nullopt;
        }
    }

    std::optional<qint64> jiami;
    if (reply.contains(QStringLiteral("isJiami"))) {
        jiami = integerOf(reply.value(QStringLiteral("isJiami")));
        if (!jiami)
            return std::nullopt;
    } else if (isGet) {
        return std::nullopt;
    }

    if (jiami && *jiami == 1) {
        const QJsonValue data = reply.value(QStringLiteral("data"));
        if (!data.isString())
            return std::nullopt;
        const auto text = decodeJiamiData(data.toString(), ServiceSettings::current().replyKey);
        if (!text)
            return std::nullopt;
        if (!isGet && (*text == QLatin1String("{}") || *text == QLatin1String("[]")))
            reply.insert(QStringLiteral("data"), QJsonArray());
        else
            reply.insert(QStringLiteral("data"), jsonTextToDict(*text));
    }
    return reply;
}
