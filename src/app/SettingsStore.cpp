#include "app/SettingsStore.h"

#include "app/OwnerOnly.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <memory>

namespace {
const QString kRelativePath = QStringLiteral("Tovrin/tovrin.conf");
std::unique_ptr<QSettings> g_settings;

// The file may hold the sign-in token (where no keyring answers), so it must be private
// before any byte lands in it. QSettings would create it with the umask's permissions;
// once it exists, its rewrites keep the permissions it has.
void makeFilePrivate(const QString &path)
{
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    if (!QFileInfo::exists(folder)) {
        // Ours to make: for this user only. A folder that is already there stays as it is.
        QDir().mkpath(QFileInfo(folder).absolutePath());
        QDir().mkdir(folder, OwnerOnly::kFolder);
    }
    if (!info.exists()) {
        QFile file(path);
        // Created with these permissions in one step; nothing is written here.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly, OwnerOnly::kFile))
            file.close();
        return;
    }
    if (QFile::permissions(path) & OwnerOnly::kOthers) // left so by an older run
        QFile::setPermissions(path, OwnerOnly::kFile);
}
} // namespace

QString SettingsStore::userFilePath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
           kRelativePath;
}

QSettings &SettingsStore::settings()
{
    if (!g_settings) {
        makeFilePrivate(userFilePath());
        g_settings = std::make_unique<QSettings>(userFilePath(), QSettings::IniFormat);
    }
    return *g_settings;
}

QSettings &SettingsStore::settingsToWrite()
{
    QSettings &s = settings();
    makeFilePrivate(s.fileName()); // again: the file may have been removed or replaced since
    return s;
}

QString SettingsStore::text(const QString &key)
{
    return settings().value(key).toString();
}

void SettingsStore::setText(const QString &key, const QString &value)
{
    QSettings &s = settingsToWrite();
    s.setValue(key, value);
    s.sync();
}

void SettingsStore::remove(const QStringList &keys)
{
    QSettings &s = settingsToWrite();
    for (const QString &key : keys)
        s.remove(key);
    s.sync(); // one rewrite for them all
}

bool SettingsStore::contains(const QString &key)
{
    return settings().contains(key);
}

void SettingsStore::remove(const QString &key)
{
    QSettings &s = settingsToWrite();
    s.remove(key);
    s.sync();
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
    QSettings &s = settingsToWrite();
    s.clear();
    s.sync();
}
