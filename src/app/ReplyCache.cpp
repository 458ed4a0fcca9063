#include "app/ReplyCache.h"

#include "app/OwnerOnly.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <optional>

namespace {
// Longer keys, or keys with any other character, are named by their hash.
constexpr qsizetype kMaxPlainName = 128;

bool plainName(const QString &key)
{
    if (key.isEmpty() || key.size() > kMaxPlainName)
        return false;
    for (const QChar c : key) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                        u == '_' || u == '-';
        if (!ok)
            return false;
    }
    return true;
}

// Entries hold the user's payment orders (order number and payment address), so the
// folder is its owner's only, as the settings file is. One an older run left open to
// others is closed before anything more is written into it.
bool makePrivateFolder(const QString &dir)
{
    if (!QFileInfo::exists(dir)) {
        QDir().mkpath(QFileInfo(dir).absolutePath());
        return QDir().mkdir(dir, OwnerOnly::kFolder) || QFileInfo(dir).isDir();
    }
    if (QFile::permissions(dir) & OwnerOnly::kOthers)
        return QFile::setPermissions(dir, OwnerOnly::kFolder);
    return true;
}

// The entry's file name: the key itself when it is made only of letters, digits, "_" and
// "-" (so no "/", no "." and never "." or ".."), else "~" and the SHA-256 of the key,
// which no plain key can equal.
QString fileName(const QString &key)
{
    if (plainName(key))
        return key;
    return QLatin1Char('~') +
           QString::fromLatin1(QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex());
}
} // namespace

QString ReplyCache::folder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (base.isEmpty())
        return {}; // no home to keep anything in
    return base + QStringLiteral("/replies");
}

QString ReplyCache::filePath(const QString &key)
{
    const QString dir = folder();
    return dir.isEmpty() ? QString() : dir + QLatin1Char('/') + fileName(key);
}

QString ReplyCache::text(const QString &key)
{
    const QString path = filePath(key);
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxEntryBytes)
        return {};
    return QString::fromUtf8(file.readAll());
}

bool ReplyCache::contains(const QString &key)
{
    const QString path = filePath(key);
    return !path.isEmpty() && QFile::exists(path);
}

namespace {
// text in UTF-8, or nothing when that is over the limit. A UTF-8 text has at least as
// many bytes as UTF-16 units: a huge text is turned away before it is converted.
std::optional<QByteArray> entryBytes(const QString &text)
{
    if (text.size() > ReplyCache::kMaxEntryBytes)
        return std::nullopt;
    QByteArray bytes = text.toUtf8();
    if (bytes.size() > ReplyCache::kMaxEntryBytes)
        return std::nullopt;
    return bytes;
}
} // namespace

bool ReplyCache::fits(const QString &text)
{
    return entryBytes(text).has_value();
}

bool ReplyCache::setText(const QString &key, const QString &value)
{
    const std::optional<QByteArray> bytes = entryBytes(value);
    if (!bytes) {
        remove(key);
        return false;
    }
    const QString dir = folder();
    if (dir.isEmpty() || !makePrivateFolder(dir))
        return false;
    QSaveFile file(filePath(key));
    // The new copy is made with the umask's permissions (or those of the file it
    // replaces): it is the owner's alone before any byte lands in it.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(OwnerOnly::kFile))
        return false;
    file.write(*bytes);
    return file.commit();
}

void ReplyCache::remove(const QString &key)
{
    const QString path = filePath(key);
    if (!path.isEmpty())
        QFile::remove(path);
}

QStringList ReplyCache::keys()
{
    const QString dir = folder();
    if (dir.isEmpty())
        return {};
    QStringList names = QDir(dir).entryList(QDir::Files | QDir::Hidden);
    // Hashed names and the save files of a write under way are no keys.
    names.removeIf([](const QString &name) { return !plainName(name); });
    return names;
}

void ReplyCache::clearAll()
{
    const QString dir = folder();
    if (!dir.isEmpty())
        QDir(dir).removeRecursively();
}
