#include "net/Http.h"

#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "app/ServiceSettings.h"
#include "net/JsonText.h"
#include "net/ReplyCipher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>
#include <memory>

namespace {
constexpr int kTimeoutMs = 60 * 1000;

bool isQueryAllowed(uchar c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    static const QByteArray extra = QByteArrayLiteral("-._~!$&'()*+,;=:@/?");
    return extra.contains(char(c));
}

std::optional<int> asInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double d = value.toDouble();
    if (d != double(qint64(d)))
        return std::nullopt;
    return int(value.toInteger());
}

void logSignOut(const QString &address)
{
    logLine(QStringLiteral("退出登录! [401] Token : [") + maskSecret(Consts::token) +
            QStringLiteral("]  URL : [") + address + QStringLiteral("]"));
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
    static QNetworkAccessManager *nam = new QNetworkAccessManager; // lives as long as the process
    return *nam;
}

bool Http::isSuccess(const QJsonObject &reply)
{
    const auto code = asInteger(reply.value(QStringLiteral("code")));
    return code && *code == 1;
}

QString Http::percentEncodeForQuery(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (const char ch : utf8) {
        const uchar c = uchar(ch);
        if (isQueryAllowed(c)) {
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

std::optional<QNetworkRequest> Http::buildRequest(const QString &url)
{
    const QUrl address = QUrl::fromEncoded(addressFor(url).toLatin1(), QUrl::StrictMode);
    if (!address.isValid() || address.scheme().isEmpty() || address.host().isEmpty())
        return std::nullopt;
    QNetworkRequest request(address);
    request.setTransferTimeout(kTimeoutMs);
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
    QStringList pairs;
    pairs.reserve(params.size());
    for (const auto &[name, value] : params)
        pairs.append(name + QLatin1Char('=') + value.toString());
    return pairs.join(QLatin1Char('&')).toUtf8();
}

void Http::get(const QString &url, QObject *context, Callback callback)
{
    send(Method::Get, url, {}, context, std::move(callback));
}

void Http::post(const QString &url, const Params &params, QObject *context, Callback callback)
{
    send(Method::Post, url, formBody(params), context, std::move(callback));
}

void Http::send(Method method, const QString &url, const QByteArray &body, QObject *context,
                Callback callback)
{
    auto request = buildRequest(url);
    if (!request)
        return;
    QNetworkReply *reply = nullptr;
    if (method == Method::Get) {
        reply = manager().get(*request);
    } else {
        // Qt would pick this type itself (with a warning); the service reads a form body.
        request->setHeader(QNetworkRequest::ContentTypeHeader,
                           QByteArrayLiteral("application/x-www-form-urlencoded"));
        reply = manager().post(*request, body);
    }
    const QString address = addressFor(url);
    // A closed page must never hear back, even from inside its own destructor, where a
    // QPointer to it may not have been cleared yet: mark the request first, then abort.
    auto cancelled = std::make_shared<bool>(false);
    if (context) {
        QObject::connect(context, &QObject::destroyed, reply, [reply, cancelled] {
            *cancelled = true;
            reply->abort();
        });
    }
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, method, address, cancelled, callback = std::move(callback)] {
                         reply->deleteLater();
                         if (*cancelled)
                             return;
                         const QVariant statusAttr =
                             reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
                         std::optional<int> status;
                         if (statusAttr.isValid() && !isTransportError(reply->error()))
                             status = statusAttr.toInt();
                         const Reply result = interpret(method, status, reply->readAll(), address);
                         if (callback && !*cancelled)
                             callback(result);
                     });
}

Http::Reply Http::interpret(Method method, std::optional<int> status, const QByteArray &body,
                            const QString &address)
{
    if (!status) {
        logLine(QStringLiteral("Error"));
        return std::nullopt;
    }
    if (*status == 401) {
        logSignOut(address);
        Application::signOut();
        return std::nullopt;
    }
    if (*status >= 500) {
        logLine(QStringLiteral("异常请求 : [URL : [") + address + QStringLiteral("]"));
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
        const auto code = asInteger(reply.value(QStringLiteral("code")));
        if (!code)
            return std::nullopt;
        if (*code == 401) {
            logSignOut(address);
            Application::signOut();
            return std::nullopt;
        }
    }

    std::optional<int> jiami;
    if (reply.contains(QStringLiteral("isJiami"))) {
        jiami = asInteger(reply.value(QStringLiteral("isJiami")));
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
