#pragma once

#include "models/DetailModels.h"
#include "models/IdentityStamp.h"
#include "models/JsonBoxes.h"
#include "models/JsonReader.h"

#include <QList>
#include <QString>
#include <optional>

// The home feed's categories, rows and tiles, the fixed tab strips of the ranking page,
// and the record that hands a title to the detail page and the player.

// One category of the home category bar.
struct TabItem
{
    QString text;
    qint64 id = 0;        // -1 for the locally added all-titles tab
    qint64 movieType = 0; // "movie_type"
    QString img;
    QString bg; // JSON text describing the category's background

    static TabItem decode(const JsonObjectReader &r);
};

// A row's optional extra.
struct Extra
{
    std::optional<TypeUnion> type;

    static Extra decode(const JsonObjectReader &r);
};

// One tile of a row. Tiles are told apart by their stamp alone: equal exactly when the
// stamps are, so a page loaded again gives new tiles even with the same content.
struct ChildItem
{
    double uuid = nextIdentityStamp(); // taken when the tile is made, before any key is read
    std::optional<QString> labels;
    std::optional<qint64> curSet; // "cur_set"
    qint64 id = 0;
    std::optional<qint64> mid;
    std::optional<qint64> isToplam; // "is_toplam"; 1 for a collection
    std::optional<qint64> movie_id;
    std::optional<QString> src1;
    std::optional<QString> icon;
    std::optional<qint64> type;
    QString name;
    std::optional<qint64> maxSet;  // "max_set"
    std::optional<JSONNull> extra; // only ever missing or null
    std::optional<QString> src2;
    std::optional<qint64> pID; // "p_id"
    std::optional<QString> url;
    std::optional<QString> params; // "name=value&..."
    std::optional<QString> color;
    std::optional<qint64> openType; // "open_type"
    std::optional<qint64> sort;
    std::optional<QString> src3;

    static ChildItem decode(const JsonObjectReader &r);
    friend bool operator==(const ChildItem &a, const ChildItem &b) { return a.uuid == b.uuid; }
};
// All tiles hash alike: the stamp alone decides equality.
inline size_t qHash(const ChildItem &, size_t seed = 0)
{
    return seed;
}

// One row of a category's feed; identified by its stamp like a tile.
struct HomeItem
{
    double uuid = nextIdentityStamp(); // taken before the row's tiles get theirs
    QString name;
    QString moreURL; // "more_url"
    std::optional<Extra> extra;
    qint64 uiType = 0; // "ui_type": the row's layout
    QString src;
    qint64 dataLimit = 0; // "data_limit"
    qint64 sort = 0;
    QString moreParams; // "more_params"
    qint64 id = 0;
    qint64 noChild = 0;                   // "no_child"
    QString dataParams;                   // "data_params"
    qint64 openType = 0;                  // "open_type"
    QString dataType;                     // "data_type"
    std::optional<QList<ChildItem>> data; // missing is drawn as empty
    QString dataMethod;                   // "data_method"

    static HomeItem decode(const JsonObjectReader &r);
    friend bool operator==(const HomeItem &a, const HomeItem &b) { return a.uuid == b.uuid; }
};
inline size_t qHash(const HomeItem &, size_t seed = 0)
{
    return seed;
}

// One tab of a tab strip, built in code.
struct TopTabItem
{
    QString text;
    QString text2;
    qint64 id = 0; // -1 for the all-titles tab
    QString param; // "name=value" the tab stands for

    friend bool operator==(const TopTabItem &, const TopTabItem &) = default;
};
size_t qHash(const TopTabItem &tab, size_t seed = 0);

// The ranking page's two fixed tab strips; each call gives a new list.
struct MockData
{
    static QList<TopTabItem> rankTypeTabs();
    static QList<TopTabItem> rankPeriodTabs();
};

// Hands a title to the detail page, and an episode from the detail page to the player.
struct PlayerData
{
    qint64 movie_id = 0; // a collection's id when is_toplam
    qint64 set_index = 0;
    qint64 cur_sec = 0; // where play starts
    QString title;
    qint64 type = 0; // above 1: several episodes
    bool is_toplam = false;
    bool can_search = false;
    QList<SetList> set_list;
    qint64 duration = 0; // seconds
};
