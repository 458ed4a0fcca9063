#pragma once

#include "models/IdentityStamp.h"
#include "models/JsonReader.h"

#include <QList>
#include <QString>
#include <optional>

// The filter page's options and results, and a studio's page.

// One category of the filter page's left column.
struct LeftCat
{
    QString icon;
    QString iconS; // "icon_s"
    QString name;
    QString params; // "name=value&..." the filter request begins with while chosen

    static LeftCat decode(const JsonObjectReader &r);
};

// One tag of a filter row.
struct FilterDatum
{
    qint64 id = 0;   // the tag's value in the request
    qint64 type = 0; // the row's parameter is "tag_type_" + type
    QString name;
    qint64 isAll = 0; // 1: the tag for every value, sent as -1

    static FilterDatum decode(const JsonObjectReader &r);
    friend bool operator==(const FilterDatum &, const FilterDatum &) = default;
};
size_t qHash(const FilterDatum &tag, size_t seed = 0);

// The filter page's options.
struct FilterData
{
    QList<LeftCat> leftCats;              // "left_cats"
    QList<QList<FilterDatum>> filterData; // "filter_data": rows of tags, top to bottom

    static FilterData decode(const JsonObjectReader &r);
};

// One title of the filter page's results.
struct FilterMovieList
{
    double uuid = nextIdentityStamp(); // its own identity, made fresh at each decode
    qint64 curSet = 0;
    QString score;
    QString labels;
    qint64 id = 0;
    QString vPos;
    qint64 isToplam = 0; // 1 for a collection
    std::optional<QString> labelImg;
    qint64 type = 0;
    QString name;
    qint64 maxSet = 0;

    static FilterMovieList decode(const JsonObjectReader &r);
};

// One title of a studio tab's first page.
struct Movie
{
    qint64 id = 0;
    QString score;
    QString name;
    QString hPos;
    QString labels; // empty when the title has no badge

    static Movie decode(const JsonObjectReader &r);
    friend bool operator==(const Movie &, const Movie &) = default;
};
size_t qHash(const Movie &movie, size_t seed = 0);

// One tab of a studio; tabs are the same tab when their types are.
struct List
{
    QString title;
    QString titleZh; // "title_zh"
    qint64 type = 0; // the tab's identity, sent as "type" for its later pages
    QList<Movie> movies;

    static List decode(const JsonObjectReader &r);
    friend bool operator==(const List &a, const List &b) { return a.type == b.type; }
};
size_t qHash(const List &tab, size_t seed = 0);

// A studio's page.
struct StudioDetailModel
{
    bool isCollect = false;
    qint64 id = 0;
    QString detail;
    QString name;
    QString vPosClear;   // "v_pos_clear"
    QString bannerClear; // "banner_clear"
    QString iconClear;   // "icon_clear"
    bool isSubscribe = false;
    qint64 type = 0;
    QList<List> list;
    QString colors; // hex colours joined by ","; empty for the plain background
    QString icon;

    static StudioDetailModel decode(const JsonObjectReader &r);
};
