#include "app/Application.h"

#include "app/Consts.h"
#include "app/Log.h"
#include "app/SettingsStore.h"
#include "app/TokenStore.h"
#include "net/JsonText.h"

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
    SettingsStore::setText(kConfigKey, toJsonText(data));
}

void Application::loadUser()
{
    // The user record is restored once the user records exist; the token alone is
    // no signed-in user.
}

void Application::signOut()
{
    Consts::token.clear();
    TokenStore::instance().remove();
    Consts::currentUser.reset();
    SettingsStore::remove(QStringLiteral("user_info"));
}
