// The refresh of the signed-in user, one of the Consts operations.
#include "app/Consts.h"

#include "app/Application.h"
#include "app/Log.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"

namespace {
void keepRefreshed(const Http::Reply &reply, const QString &sentWith)
{
    if (!reply)
        return;
    // Signed out, or in as someone else, while the request was out: the reply belongs
    // to a session that is over and must not bring it back.
    if (Consts::token != sentWith)
        return;
    const QJsonValue data = reply->value(QStringLiteral("data"));
    if (!data.isObject())
        return; // any "code" goes on as long as a user object came
    const QString text = dictToJsonText(data.toObject());
    std::optional<UserData> user = toModel<UserData>(text);
    if (!user)
        return;
    // A refresh updates the signed-in user; a record of anyone else is not this session's.
    if (!Consts::currentUser || user->id != Consts::currentUser->id)
        return;
    // A record without a token leaves the session's own in force.
    if (user->token.isEmpty())
        user->token = Consts::token;
    if (!Application::keepUser(*user, text))
        return;
    logLine(QStringLiteral("刷新用户信息 : [") + maskSecret(Consts::token) + QStringLiteral("]"));
}
} // namespace

void Consts::refreshUserInfo(QObject *context, std::function<void()> done)
{
    Application::whenTokenKnown(context, [context, done = std::move(done)] {
        const QString sentWith = Consts::token;
        Http::get(QStringLiteral("/tvapi/UserController/refreshInfo"), context,
                  [sentWith, done](const Http::Reply &reply) {
                      keepRefreshed(reply, sentWith);
                      if (done)
                          done();
                  });
    });
}
