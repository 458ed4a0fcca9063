#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

class QSettings;

// The app's small persistent settings: an INI file at the standard config location
// ($XDG_CONFIG_HOME/Tovrin/tovrin.conf). Values are written the moment they change.
// The file is readable by its owner only (it may hold the keyring-less sign-in token),
// and every write rewrites it whole, so it holds no caches.
// Reads of a group that a packager may ship (for example "service") fall back to the
// system-wide copies under the XDG config dirs, as QSettings itself does.
class SettingsStore
{
public:
    static QString text(const QString &key);
    static void setText(const QString &key, const QString &value);
    static bool contains(const QString &key);
    static void remove(const QString &key);
    static void remove(const QStringList &keys);
    static QStringList keys();

    // First value found for key, looking in the user file and then the system-wide ones.
    static QVariant valueWithFallback(const QString &key);

    // The user file itself.
    static QString userFilePath();

    // Drops the open file so the next access reads the current location again
    // (tests switch QStandardPaths to test mode and start from a clean store).
    static void reset();
    static void clearAll();

private:
    static QSettings &settings();
    static QSettings &settingsToWrite();
};
