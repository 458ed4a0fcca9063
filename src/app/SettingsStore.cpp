#include "app/SettingsStore.h"

#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace {
const QString kRelativePath = QStringLiteral("Tovrin/tovrin.conf");
std::unique_ptr<QSettings> g_settings;
} // namespace

QString SettingsStore::userFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           kRelativePath;
}

QSettings &SettingsStore::settings()
{
    if (!g_settings)
        g_settings = std::make_unique<QSettings>(userFilePath(), QSettings::IniFormat);
    return *g_settings;
}

QString SettingsStore::text(const QString &key)
{
    return settings().value(key).toString();
}

void SettingsStore::setText(const QString &key, const QString &value)
{
    settings().setValue(key, value);
    settings().sync();
}

bool SettingsStore::contains(const QString &key)
{
    return settings().contains(key);
}

void SettingsStore::remove(const QString &key)
{
    settings().remove(key);
    settings().sync();
}

QStringList SettingsStore::keys()
{
    return settings().allKeys();
}

QVariant SettingsStore::valueWithFallback(const QString &key)
{
    const QVariant own = settings().value(key);
    if (own.isValid())
        return own;
    const QStringList dirs = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    for (qsizetype i = 1; i < dirs.size(); ++i) { // [0] is the user's own folder, read above
        QSettings system(dirs.at(i) + QLatin1Char('/') + kRelativePath, QSettings::IniFormat);
        const QVariant v = system.value(key);
        if (v.isValid())
            return v;
    }
    return {};
}

void SettingsStore::reset()
{
    g_settings.reset();
}

void SettingsStore::clearAll()
{
    settings().clear();
    settings().sync();
}
