#pragma once

#include "models/JsonBoxes.h"
#include "models/JsonReader.h"

#include <QList>
#include <QString>
#include <optional>

// A title's detail reply and its parts.

// Comment settings of a title.
struct Commit
{
    bool enabled = false;
    qint64 count = 0;

    static Commit decode(const JsonObjectReader &r);
};

// Where the user last stopped in a title.
struct RecentPlay
{
    qint64 curSEC = 0;   // "cur_sec"
    qint64 setIndex = 0; // "set_index"

    static RecentPlay decode(const JsonObjectReader &r);
};

// One episode. Its whole value is its identity in a list.
struct SetList
{
    qint64 et = 0;
    qint64 yugao = 0;
    qint64 requireVip = 0; // "require_vip"; 1 for members
    QString price;
    qint64 wantSeeCount = 0; // "want_see_count"
    QString vipPrice;        // "vip_price"
    qint64 st = 0;
    qint64 index = 0; // the episode number

    static SetList decode(const JsonObjectReader &r);
    friend bool operator==(const SetList &, const SetList &) = default;
};
size_t qHash(const SetList &episode, size_t seed = 0);

// One related title.
struct Related
{
    qint64 curSet = 0;
    QString score;
    std::optional<QString> labels;
    qint64 id = 0;
    QString vPos;
    qint64 isToplam = 0;
    qint64 type = 0;
    QString name;
    qint64 maxSet = 0;

    static Related decode(const JsonObjectReader &r);
    friend bool operator==(const Related &, const Related &) = default;
};
size_t qHash(const Related &related, size_t seed = 0);

// The collection a title belongs to.
struct ParentItem
{
    qint64 id = 0;
    QString banner;

    static ParentItem decode(const JsonObjectReader &r);
};

// The rating badge.
struct MovieRating
{
    QString linkURL; // "link_url"
    QString icon;

    static MovieRating decode(const JsonObjectReader &r);
};

// One quality of the requested episode.
struct URLInfo
{
    bool isBuy = false;
    qint64 isDefault = 0;
    qint64 requireVip = 0;
    QString price;
    qint64 sourceDuration = 0; // seconds
    QString vipPrice;
    QString quality;
    QString name;

    static URLInfo decode(const JsonObjectReader &r);
};

// A title.
struct DetailItem
{
    qint64 type = 0; // 2 and above: several episodes
    qint64 id = 0;
    qint64 curSet = 0;
    std::optional<QList<JSONAny>> musicList; // "music_list"
    std::optional<Commit> commit;
    QString shareURL; // "share_url"
    std::optional<RecentPlay> recentPlay;
    qint64 serverTime = 0;
    QString catInfos;
    qint64 playTime = 0;
    QList<SetList> setList;
    QString vPos;
    QString buyURL; // "buy_url"
    qint64 maxSet = 0;
    QList<Related> related;
    QString detail;
    qint64 wantSeeCount = 0;
    std::optional<ParentItem> parentItem;
    QString score;
    bool isSubscribe = false;
    bool isCollect = false;
    qint64 isYugao = 0;
    std::optional<QString> labels;
    qint64 collectionSort = 0;
    std::optional<MovieRating> movieRating;
    QString name;
    QString hPos;
    QList<URLInfo> urlInfo;
    QString shareImg;
    std::optional<bool> V; // when present, the app-wide V flag takes its value

    static DetailItem decode(const JsonObjectReader &r);
};
