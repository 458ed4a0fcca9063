#pragma once

#include "models/JsonBoxes.h"
#include "models/JsonReader.h"

#include <QList>
#include <QString>
#include <optional>

// The ranking lists and the search page.

// One row of a ranking list. Rows are the same row when their ids are.
struct RankListItem
{
    qint64 id = 0;
    QString detail;
    QString hPos;
    std::optional<qint64> index;
    QString labels;
    qint64 type = 0;
    QString labelImg;
    QString pColor; // "p_color"
    qint64 curSet = 0;
    qint64 maxSet = 0;
    QString catInfos;
    QString score;
    QString name;
    std::optional<qint64> views;
    std::optional<QList<JSONAny>> sliders;
    std::optional<QString> vPos;
    std::optional<qint64> isToplam; // 1 for a collection

    static RankListItem decode(const JsonObjectReader &r);
    friend bool operator==(const RankListItem &a, const RankListItem &b) { return a.id == b.id; }
};
// Feeds nothing: every row hashes alike, equality by id decides.
inline size_t qHash(const RankListItem &, size_t seed = 0)
{
    return seed;
}

// One tile of a search start-view section; tiles are the same tile when their ids are.
struct Datum
{
    qint64 maxSet = 0;
    QString labels;
    qint64 id = 0;
    qint64 isToplam = 0; // 1 for a collection
    QString labelImg;
    qint64 type = 0;
    QString hPos;
    QString name;
    qint64 curSet = 0;

    static Datum decode(const JsonObjectReader &r);
    friend bool operator==(const Datum &a, const Datum &b) { return a.id == b.id; }
};
size_t qHash(const Datum &tile, size_t seed = 0);

// One section of the search start view; sections are the same when their titles are.
struct SearchInfo
{
    QString title;
    QList<Datum> data;

    static SearchInfo decode(const JsonObjectReader &r);
    friend bool operator==(const SearchInfo &a, const SearchInfo &b) { return a.title == b.title; }
};
size_t qHash(const SearchInfo &section, size_t seed = 0);

// One hit of a search.
struct SearchResultItem
{
    qint64 id = 0;
    QString hPos;
    QString labels;
    qint64 type = 0;
    QString labelImg;
    qint64 curSet = 0;
    qint64 maxSet = 0;
    QString name;

    static SearchResultItem decode(const JsonObjectReader &r);
    friend bool operator==(const SearchResultItem &, const SearchResultItem &) = default;
};
size_t qHash(const SearchResultItem &hit, size_t seed = 0);
