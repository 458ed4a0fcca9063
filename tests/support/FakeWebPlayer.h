// A web player page without Chromium: it records the script calls the player makes and
// lets a test post page messages and load states, as the real page would.
#pragma once

#include "web/WebPlayerBridge.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QStringList>
#include <QUrl>
#include <optional>

namespace TestSupport {

class FakeWebPlayer : public WebPlayerBridge
{
public:
    struct Call
    {
        QString function;
        QJsonObject argument;
    };

    QStringList scripts;
    QList<QUrl> loads;
    bool handlerRemoved = false;

    void postBody(const QJsonValue &body) { deliverMessage(body); }
    void post(const QString &action, const QString &event = {})
    {
        QJsonObject message{{QStringLiteral("action"), action}};
        if (!event.isNull())
            message.insert(QStringLiteral("event"), event);
        deliverMessage(message);
    }
    void state(int loadState) { deliverLoadState(loadState); }

    // "name(<string literal>)" read back: the function and the JSON object the literal holds.
    static std::optional<Call> parse(const QString &script)
    {
        const qsizetype open = script.indexOf(QLatin1Char('('));
        if (open < 0 || !script.endsWith(QLatin1Char(')')))
            return std::nullopt;
        const QByteArray literal = script.mid(open + 1, script.size() - open - 2).toUtf8();
        QJsonParseError error{};
        const QJsonDocument outer = QJsonDocument::fromJson("[" + literal + "]", &error);
        if (error.error != QJsonParseError::NoError || outer.array().size() != 1 || !outer.array().at(0).isString())
            return std::nullopt;
        const QJsonDocument inner = QJsonDocument::fromJson(outer.array().at(0).toString().toUtf8(), &error);
        if (error.error != QJsonParseError::NoError || !inner.isObject())
            return std::nullopt;
        return Call{script.left(open), inner.object()};
    }

    QList<Call> calls(const QString &function = {}) const
    {
        QList<Call> out;
        for (const QString &script : scripts) {
            const auto call = parse(script);
            if (call && (function.isEmpty() || call->function == function))
                out.append(*call);
        }
        return out;
    }
    // The runAction calls of one action, their values in order.
    QList<QJsonValue> actions(const QString &action) const
    {
        QList<QJsonValue> out;
        for (const Call &call : calls(QStringLiteral("runAction"))) {
            if (call.argument.value(QStringLiteral("action")).toString() == action)
                out.append(call.argument.value(QStringLiteral("value")));
        }
        return out;
    }

protected:
    void evaluate(const QString &script) override { scripts.append(script); }
    void startLoad(const QUrl &url) override { loads.append(url); }
    void removeMessageHandler() override { handlerRemoved = true; }
};

} // namespace TestSupport
