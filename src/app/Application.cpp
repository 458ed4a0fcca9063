#include "app/Application.h"

#include "app/Consts.h"
#include "app/ImageMemory.h"
#include "app/Log.h"
#include "app/ReplyCache.h"
#include "app/SettingsStore.h"
#include "app/StorageUtil.h"
#include "app/TokenStore.h"
#include "models/UserModels.h"
#include "net/JsonText.h"
#include "net/ToModel.h"

#include <QPointer>
#include <utility>

namespace {
const QString kConfigKey = QStringLiteral("config_data");

QJsonObject labelsOf(const QJsonObject &config)
{
    return config.value(QStringLiteral("config")).toObject().value(QStringLiteral("LABELS")).toObject();
}
} // namespace

Application::Application(QObject *parent) : QObject(parent) {}

void Application::loadConfig()
{
    const QString stored = SettingsStore::text(kConfigKey);
    if (stored.isEmpty())
        return;
    const QJsonObject dict = jsonTextToDict(stored);
    if (dict.isEmpty())
        return;
    Consts::config = dict;
    Consts::LABELS = labelsOf(dict);
}

void Application::saveConfig(const QJsonObject &data)
{
    Consts::config = data;
    const QJsonValue v = data.value(QStringLiteral("V"));
    Consts::V = (v.isBool() && v.toBool()) || (v.isDouble() && v.toDouble() == 1.0);
    logLine(Consts::V ? QStringLiteral("true") : QStringLiteral("false"));
    Consts::LABELS = labelsOf(data);
    // The settings file is rewritten whole on every write: a configuration far larger
    // than any real one would stall each later write. It is used, not kept, and the
    // older copy goes, so a later failed request does not bring back an outdated one.
    const QString text = toJsonText(data);
    if (ReplyCache::fits(text))
        SettingsStore::setText(kConfigKey, text);
    else
        SettingsStore::remove(kConfigKey);
}

namespace {
const QString kUserInfoKey = QStringLiteral("user_info");
const QString kTokenField = QStringLiteral("token");

// The user record as it is stored: the reply's data without its token, which lives in
// the token store only (the settings file is no place for a secret).
QString recordWithoutToken(const QString &json)
{
    QJsonObject record = jsonTextToDict(json);
    record.remove(kTokenField);
    return dictToJsonText(record);
}

// The signed-in user with the token the token store gave.
std::shared_ptr<const UserData> withToken(const UserData &user, const QString &token)
{
    auto copy = std::make_shared<UserData>(user);
    copy->token = token;
    return copy;
}

struct Waiter
{
    QPointer<QObject> context;
    std::function<void()> fn;
};

// The restore of the token at start-up. Every change of the signed-in user bumps the
// generation, so a token store answer that comes after a sign-in or sign-out is dropped.
struct UserState
{
    bool tokenPending = false;
    quint64 generation = 0;
    QList<Waiter> waiters;
    QList<Waiter> leaving; // what waits for the signed-in user to leave
} g_user;

void runWaiters(QList<Waiter> &list)
{
    const QList<Waiter> waiters = std::exchange(list, {});
    for (const Waiter &w : waiters) {
        if (w.context)
            w.fn();
    }
}

void tokenSettled()
{
    g_user.tokenPending = false;
    runWaiters(g_user.waiters);
}
} // namespace

void Application::loadUser()
{
    const QString stored = SettingsStore::text(kUserInfoKey);
    if (stored.isEmpty())
        return;
    // The record carries no token; its field is filled from the token store. A record an
    // older version stored may still carry one: it is ignored, and dropped from the file.
    const std::optional<QJsonObject> dict = stringToDict(stored);
    const bool oldRecord = dict && dict->contains(kTokenField);
    QString text = stored;
    if (dict) {
        QJsonObject record = *dict;
        record.insert(kTokenField, QString());
        text = dictToJsonText(record);
    }
    const std::optional<UserData> user = toModel<UserData>(text);
    if (!user)
        return; // toModel logged why; the stored texts stay as they are
    if (oldRecord)
        SettingsStore::setText(kUserInfoKey, recordWithoutToken(stored));
    Consts::currentUser = std::make_shared<const UserData>(*user);
    const quint64 generation = ++g_user.generation;
    g_user.tokenPending = true;
    TokenStore::instance().load(this, [generation](const QString &token) {
        if (generation != g_user.generation)
            return;
        Consts::token = token;
        if (Consts::currentUser)
            Consts::currentUser = withToken(*Consts::currentUser, token);
        tokenSettled();
    });
}

bool Application::keepUser(const UserData &user, const QString &json)
{
    // Every request of a session without a token goes out signed out while the header
    // shows a user: such a session is never made, nor kept for the next run.
    if (user.token.isEmpty())
        return false;
    const bool anotherUser = Consts::currentUser && Consts::currentUser->id != user.id;
    ++g_user.generation;
    Consts::token = user.token;
    TokenStore::instance().save(user.token);
    Consts::currentUser = std::make_shared<const UserData>(user);
    SettingsStore::setText(kUserInfoKey, recordWithoutToken(json));
    tokenSettled();
    if (anotherUser)
        runWaiters(g_user.leaving);
    return true;
}

void Application::saveLogin(const QString &json, const UserData &user)
{
    if (!keepUser(user, json))
        return;
    logLine(QStringLiteral("登录 : [") + maskSecret(Consts::token) + QStringLiteral("]"));
}

void Application::accountLogout()
{
    signOut();
}

void Application::signOut()
{
    // What the client kept of the user who leaves goes with them: their payment orders
    // (order number and payment address) and their avatar, shown on the account page.
    StorageUtil::dropQrItems();
    if (Consts::currentUser && !Consts::currentUser->avatar.isEmpty() && ImageMemory::instance())
        ImageMemory::instance()->forget(Consts::fullUrl(Consts::currentUser->avatar));
    ++g_user.generation;
    Consts::token.clear();
    TokenStore::instance().remove();
    Consts::currentUser.reset();
    SettingsStore::remove(kUserInfoKey);
    tokenSettled();
    runWaiters(g_user.leaving);
}

bool Application::tokenPending()
{
    return g_user.tokenPending;
}

void Application::whenTokenKnown(QObject *context, std::function<void()> fn)
{
    if (!context)
        return;
    if (!g_user.tokenPending) {
        fn();
        return;
    }
    g_user.waiters.append(Waiter{context, std::move(fn)});
}

void Application::whenUserLeaves(QObject *context, std::function<void()> fn)
{
    if (!context)
        return;
    // A page opened and closed many times in one session leaves no waiter behind.
    g_user.leaving.removeIf([](const Waiter &w) { return !w.context; });
    g_user.leaving.append(Waiter{context, std::move(fn)});
}

void Application::resetUserState()
{
    ++g_user.generation;
    g_user.tokenPending = false;
    g_user.waiters.clear();
    g_user.leaving.clear();
}
