/*
 * Keeps small cached copies in ReplyCache: the home categories, each tab's first page, and one
 * payment QR reply per (prefix, id) kept under two keys, a time and the reply, both ending in the
 * md5 from qrKey. Freshness is measured against now(), which reads a clock that tests can swap in;
 * loading checks the time key before it reads the reply. dropCopiesFromSettings clears the same
 * kinds of key from SettingsStore.
 */
#include "app/StorageUtil.h"

#include "app/ReplyCache.h"
#include "app/SettingsStore.h"
#include "app/StringExt.h"
#include "models/UserModels.h"
#include "net/JsonText.h"
#include "net/ToModel.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>

namespace {
// Empty by default; while it is empty, now() reads the system clock.
StorageUtil::Clock g_clock;

double now()
{
    return g_clock ? g_clock() : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

QString timeKey(const QString &k)
{
    return QStringLiteral("qr_time_") + k;
}

QString itemKey(const QString &k)
{
    return QStringLiteral("qr_item_") + k;
}

const QString kCatsKey = QStringLiteral("cats_data");
const QString kTabPrefix = QStringLiteral("tab_data_");
} // namespace

void StorageUtil::saveCatsData(const QJsonValue &cats)
{
    ReplyCache::setText(kCatsKey, toJsonText(cats));
}

void StorageUtil::saveTabData(qint64 tabId, const QJsonValue &rows)
{
    ReplyCache::setText(kTabPrefix + QString::number(tabId), toJsonText(rows));
}

void StorageUtil::dropCopiesFromSettings()
{
    // timeKey and itemKey of an empty string give the bare prefixes. Matches are collected first
    // and removed in one batched call rather than one remove per key.
    const QStringList prefixes{kTabPrefix, timeKey({}), itemKey({})};
    QStringList copies;
    for (const QString &key : SettingsStore::keys()) {
        if (key == kCatsKey || std::any_of(prefixes.begin(), prefixes.end(),
                                           [&key](const QString &p) { return key.startsWith(p); }))
            copies.append(key);
    }
    if (!copies.isEmpty())
        SettingsStore::remove(copies);
}

QString StorageUtil::qrKey(const QString &prefix, qint64 id)
{
    return md5(prefix + QLatin1Char('_') + QString::number(id));
}

void StorageUtil::saveQrItem(const QString &prefix, qint64 id, const QString &json)
{
    const QString k = qrKey(prefix, id);
    // An empty json removes both keys, so a later load finds no time and counts the entry as
    // stale.
    if (json.isEmpty()) {
        ReplyCache::remove(timeKey(k));
        ReplyCache::remove(itemKey(k));
        return;
    }
    // Six decimals keep the clock's fraction, though the age check truncates it.
    ReplyCache::setText(timeKey(k), QString::number(now(), 'f', 6));
    ReplyCache::setText(itemKey(k), json);
}

void StorageUtil::dropQrItems()
{
    const QString times = timeKey({});
    const QString items = itemKey({});
    for (const QString &key : ReplyCache::keys()) {
        if (key.startsWith(times) || key.startsWith(items))
            ReplyCache::remove(key);
    }
}

std::optional<QrCodeItem> StorageUtil::loadQrItem(const QString &prefix, qint64 id)
{
    const QString k = qrKey(prefix, id);
    // Both times in whole seconds: stored at 1000.9, still fresh at 1539.9.
    const double stored = readNumber(ReplyCache::text(timeKey(k))).value_or(0);
    // A missing or unreadable time reads as 0, and a non-finite one is treated as 0, so either
    // counts as stale. A time ahead of now gives a negative age and stays fresh. With a stored
    // 1000.0, a now of 1540.0 gives an age of 540, past the 539 limit.
    const double age = std::trunc(now()) - std::trunc(std::isfinite(stored) ? stored : 0);
    if (age > double(kQrFreshSeconds))
        return std::nullopt; // stale; left in place until overwritten or cleared
    const QString json = ReplyCache::text(itemKey(k));
    if (json.isEmpty())
        return std::nullopt;
    return toModel<QrCodeItem>(json);
}

void StorageUtil::setClock(Clock clock)
{
    // Moving a null function in leaves g_clock empty, which puts now() back on the system clock.
    g_clock = std::move(clock);
}
