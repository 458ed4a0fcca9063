/*
 * Two helpers for the favourite and subscribe buttons. requireUser guards each action behind a
 * signed-in user. markOf reads the resulting flag out of a reply, telling a missing reply, a
 * failed reply and a success reply apart.
 */
#include "pages/MarkActions.h"

#include "app/Consts.h"
#include "app/EventBus.h"
#include "app/Log.h"
#include "models/UserModels.h"

#include <QJsonObject>

namespace MarkActions {

bool requireUser(const std::function<void()> &close)
{
    // When a user is signed in, close is not called and no page is requested.
    if (Consts::currentUser)
        return true;
    // An empty std::function is skipped, so callers with nothing to close may pass {}.
    if (close)
        close();
    EventBus::post(QStringLiteral("show_page"), QStringLiteral("login"));
    return false;
}

std::optional<bool> markOf(const Http::Reply &reply, const QString &key, const QString &failLine)
{
    if (!reply) {
        logLine(failLine);
        return std::nullopt;
    }
    const auto data = Http::successData(reply);
    // A failed reply gives absent without logging failLine; only a missing reply logs it.
    if (!data)
        return std::nullopt;
    const QJsonValue value = data->value(key);
    // A missing key or a non-boolean value counts as false, not as absent.
    return value.isBool() && value.toBool();
}

} // namespace MarkActions
