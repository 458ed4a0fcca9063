#pragma once

#include <QString>
#include <QStringList>

// Copies of service replies kept between runs (the home categories, each tab's first
// page, the payment QR codes): one file per key under the cache location, apart from the
// settings file, which is rewritten whole on every change and holds the token fallback.
// A key may hold any characters; it never names a path outside the cache's folder.
class ReplyCache
{
public:
    ReplyCache() = delete;

    // The largest entry kept, in UTF-8 bytes. A first page is some tens of kilobytes; a
    // reply hundreds of times that is broken or hostile, and copying it on every load
    // would stall the window and fill the disk for nothing.
    static constexpr qint64 kMaxEntryBytes = 2 * 1024 * 1024;
    // Whether text is within kMaxEntryBytes once in UTF-8 (what setText keeps).
    static bool fits(const QString &text);

    // The stored text; empty when there is none (or it is over the limit).
    static QString text(const QString &key);
    static bool contains(const QString &key);
    // Replaces the entry atomically: a reader sees the old text or the new, never a part.
    // A text over kMaxEntryBytes is not kept, and the entry is removed, so what is stored
    // is never older than the last reply given; false then, and when the write failed.
    static bool setText(const QString &key, const QString &value);
    static void remove(const QString &key);
    // The keys of the entries kept under their own name: those made only of letters,
    // digits, "_" and "-", up to 128 characters (others are kept under a hash of the key).
    static QStringList keys();

    // The folder of the entries, and the file of one key in it.
    static QString folder();
    static QString filePath(const QString &key);

    // Removes every entry (tests).
    static void clearAll();
};
