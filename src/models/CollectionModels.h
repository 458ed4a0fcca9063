#pragma once

#include "models/JsonBoxes.h"
#include "models/JsonReader.h"

#include <QList>
#include <QString>
#include <optional>

// A collection (a group of titles with a page of its own) and the comments on a title.

// The collection's own record.
struct Info
{
    QString detail;
    QString hPos;
    qint64 id = 0;
    bool isCollect = false;
    QString textPNG; // "text_png"
    qint64 parent = 0;
    QString vPos;
    qint64 type = 0;
    qint64 maxSet = 0;
    qint64 curSet = 0;
    std::optional<JSONNull> shareImg; // only ever missing or null
    qint64 isToplam = 0;
    QString score;
    QString name;

    static Info decode(const JsonObjectReader &r);
};

// One member title of a collection. Its whole value is its identity in a list.
struct Child
{
    qint64 curSet = 0;
    QString score;
    QString labels; // required here, unlike a related title's
    qint64 id = 0;
    QString vPos;
    qint64 isToplam = 0;
    QString labelImg; // "label_img"
    qint64 type = 0;
    QString name;
    qint64 maxSet = 0;
    qint64 collectionSort = 0; // "collection_sort"

    static Child decode(const JsonObjectReader &r);
    friend bool operator==(const Child &, const Child &) = default;
};
size_t qHash(const Child &child, size_t seed = 0);

// A collection.
struct ToplamDetail
{
    Info info;
    QList<Child> child;

    static ToplamDetail decode(const JsonObjectReader &r);
};

// One comment, with its answers (comments themselves, to any depth).
struct CommentItem
{
    qint64 id = 0;
    qint64 mid = 0;
    qint64 uid = 0;
    QString name;
    QString time; // seconds since 1970, as text
    bool isLike = false;
    std::optional<QString> type;
    qint64 isVip = 0; // "is_vip"
    QString avatar;
    std::optional<QList<CommentItem>> childs;
    std::optional<qint64> replayCount; // "replay_count"
    qint64 zan = 0;                    // likes
    qint64 status = 0;
    QString content;
    std::optional<qint64> si;
    std::optional<qint64> curTime; // "cur_time"

    static CommentItem decode(const JsonObjectReader &r);
    friend bool operator==(const CommentItem &, const CommentItem &) = default;
};
size_t qHash(const CommentItem &comment, size_t seed = 0);
