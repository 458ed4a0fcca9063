#pragma once

#include <QJsonValue>
#include <QString>
#include <functional>
#include <optional>

struct QrCodeItem;

// Small caches in the reply cache (ReplyCache), never in the settings file: copies of the
// home categories and of each tab's first page, and the last payment QR code of each
// price, reused while it is fresh.
class StorageUtil
{
public:
    StorageUtil() = delete;

    // A payment QR code is reused while it is at most this many whole seconds old.
    static constexpr qint64 kQrFreshSeconds = 539;

    static void saveCatsData(const QJsonValue &cats);              // "cats_data"
    static void saveTabData(qint64 tabId, const QJsonValue &rows); // "tab_data_<id>"

    // Stores json as the QR reply of (prefix, id) with the time now; an empty json
    // forgets that price's QR code.
    static void saveQrItem(const QString &prefix, qint64 id, const QString &json);
    // The stored QR reply while it is fresh; reading does not renew it.
    static std::optional<QrCodeItem> loadQrItem(const QString &prefix, qint64 id);
    // Forgets every kept QR reply. At sign-out: the orders kept are those of the user who
    // leaves (their keys are hashed, so whose they are does not show).
    static void dropQrItems();
    // md5 of prefix + "_" + id: the suffix of the "qr_time_" and "qr_item_" keys.
    static QString qrKey(const QString &prefix, qint64 id);

    // Removes the copies an older version kept in the settings file, which made every
    // settings write rewrite them all.
    static void dropCopiesFromSettings();

    // Seconds since 1970 with fraction; null restores the system clock (tests).
    using Clock = std::function<double()>;
    static void setClock(Clock clock);
};
