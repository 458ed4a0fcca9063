/*
 * Turns player commands into script calls on the page and passes the page's messages and load
 * states back as signals. Every call goes through scriptCall, which refuses an argument holding
 * NaN or infinity and wraps the JSON text in a literal from scriptStringLiteral. sizeChange must
 * come before play or playUrl, which are queued, while runAction runs at once. destroy sends a
 * last action and then stops message delivery.
 */
#include "web/WebPlayerBridge.h"

#include "app/Consts.h"
#include "app/DictExt.h"
#include "app/Log.h"
#include "net/JsonText.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>
#include <QUrl>
#include <cmath>

namespace {
// Walks objects and arrays recursively; strings, booleans and null always pass, and only a double
// that is NaN or infinite fails.
bool allFinite(const QJsonValue &value)
{
    if (value.isDouble())
        return std::isfinite(value.toDouble());
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (!allFinite(it.value()))
                return false;
        }
    }
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray()) {
            if (!allFinite(item))
                return false;
        }
    }
    return true;
}
} // namespace

WebPlayerBridge::WebPlayerBridge(QObject *parent) : QObject(parent) {}

std::optional<QString> WebPlayerBridge::scriptCall(const QString &function, const QJsonObject &argument)
{
    if (!allFinite(argument))
        return std::nullopt;
    // If the function is play and the argument's JSON text is {"w":1}, the script is
    // play("{\"w\":1}").
    return function + QLatin1Char('(') + scriptStringLiteral(dictToJsonText(argument)) + QLatin1Char(')');
}

QString WebPlayerBridge::scriptStringLiteral(const QString &text)
{
    // A one-element array is the JSON encoder's way to write a lone string literal.
    QByteArray literal = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Compact output of the one-element array is ["..."]; dropping its first and last byte leaves
    // the quoted literal with its escapes.
    literal = literal.mid(1, literal.size() - 2);
    // Valid JSON, but line terminators inside a script literal on older engines.
    QString out = QString::fromUtf8(literal);
    out.replace(QChar(0x2028), QStringLiteral("\\u2028"));
    out.replace(QChar(0x2029), QStringLiteral("\\u2029"));
    return out;
}

void WebPlayerBridge::sizeChange(double width, double height)
{
    m_size = QSizeF(width, height);
    runAction(QStringLiteral("size_change"),
              QJsonObject{{QStringLiteral("width"), Consts::screenWidth},
                          {QStringLiteral("height"), Consts::screenHeight}});
}

void WebPlayerBridge::load(const QString &url)
{
    m_urlString = url;
    const QUrl parsed(url, QUrl::StrictMode);
    // m_urlString keeps even a rejected address. Nothing loads for an empty string, one invalid
    // under strict parsing, or one without a scheme such as player/index.html.
    if (url.isEmpty() || !parsed.isValid() || parsed.scheme().isEmpty())
        return;
    logLine(QStringLiteral("load : ") + maskAddress(parsed.toString()));
    startLoad(parsed);
}

void WebPlayerBridge::play(const QString &playAuthToken, const QString &keyToken, double startTime)
{
    // Without a size from sizeChange the call is dropped, not kept for later.
    if (!m_size)
        return;
    const QJsonObject argument{{QStringLiteral("w"), m_size->width()},
                               {QStringLiteral("h"), m_size->height()},
                               {QStringLiteral("keyToken"), base64Encode(false, keyToken)},
                               {QStringLiteral("playAuthToken"), playAuthToken},
                               {QStringLiteral("start_time"), startTime}};
    // A non-finite number, such as a NaN startTime, drops the call.
    if (const auto script = scriptCall(QStringLiteral("play"), argument))
        evaluateLater(*script);
}

void WebPlayerBridge::playUrl(const QString &url, double startTime)
{
    if (!m_size)
        return;
    const QJsonObject argument{{QStringLiteral("w"), m_size->width()},
                               {QStringLiteral("h"), m_size->height()},
                               {QStringLiteral("url"), url},
                               {QStringLiteral("start_time"), startTime}};
    if (const auto script = scriptCall(QStringLiteral("playUrl"), argument))
        evaluateLater(*script);
}

void WebPlayerBridge::runAction(const QString &action, const QJsonValue &value)
{
    const auto script = scriptCall(QStringLiteral("runAction"),
                                   QJsonObject{{QStringLiteral("action"), action}, {QStringLiteral("value"), value}});
    if (!script)
        return;
    // Unlike play and playUrl, this runs within the current event; the script is logged after it
    // runs.
    evaluate(*script);
    logLine(*script);
}

void WebPlayerBridge::destroy()
{
    logLine(QStringLiteral("WebView 销毁"));
    // Sent before m_destroyed is set and the handler removed, so the page still gets it while
    // attached.
    runAction(QStringLiteral("destroy"), QString());
    m_destroyed = true;
    removeMessageHandler();
}

void WebPlayerBridge::deliverMessage(const QJsonValue &body)
{
    if (m_destroyed || !body.isObject())
        return;
    emit pageMessage(body.toObject());
}

void WebPlayerBridge::deliverLoadState(int state)
{
    emit loadState(state);
}

// A zero-delay timer runs after the current event, so scripts posted during one event run in the
// order posted.
void WebPlayerBridge::evaluateLater(const QString &script)
{
    // Owned by this object: a call still queued when the player goes runs nowhere.
    QTimer::singleShot(0, this, [this, script] { evaluate(script); });
}
