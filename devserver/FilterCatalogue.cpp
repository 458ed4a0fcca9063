/*
 * Serves the fake service's filter page: a fixed set of left-hand categories and tag rows, and a
 * paged list of demo titles that match the tags in a query. filterMovieData reads each tag with
 * tagValue and keeps the titles that pass every tag given. Years go through yearMatches, which
 * knows two range tags. It sorts the matches newest first and leaves the page bounds and the
 * reply's list shape to ListPages, which also decides when the paging values cannot be used.
 * install registers both paths on a DevServer.
 */
#include "FilterCatalogue.h"

#include "DemoTitles.h"
#include "DevServer.h"
#include "ListPages.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// One entry of a tag row: id is the value a query gives for that row, and name is the text shown
// for it.
struct Tag
{
    int id;
    const char *name;
};

// Builds one row of a tag type, so a type with three tags gives four entries: the "all" entry with
// id 0 and is_all 1, then each tag with is_all 0.
QJsonArray tagRow(int type, std::initializer_list<Tag> tags)
{
    // Every row opens with the tag that stands for all of its values.
    QJsonArray row{QJsonObject{{QStringLiteral("id"), 0},
                               {QStringLiteral("type"), type},
                               {QStringLiteral("name"), QStringLiteral("ھەممىسى")},
                               {QStringLiteral("is_all"), 1}}};
    for (const Tag &t : tags) {
        row.append(QJsonObject{{QStringLiteral("id"), t.id},
                               {QStringLiteral("type"), type},
                               {QStringLiteral("name"), QString::fromUtf8(t.name)},
                               {QStringLiteral("is_all"), 0}});
    }
    return row;
}

// The icon paths follow from n: n = 3 gives "/cdn/filter/3.png" and "/cdn/filter/3_s.png"; params
// is the query text the category stands for.
QJsonObject leftCat(int n, const QString &name, const QString &params)
{
    return QJsonObject{{QStringLiteral("icon"), QStringLiteral("/cdn/filter/%1.png").arg(n)},
                       {QStringLiteral("icon_s"), QStringLiteral("/cdn/filter/%1_s.png").arg(n)},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("params"), params}};
}

// A tag value from the query: absent, "-1" or unreadable all mean every value.
int tagValue(const QUrlQuery &query, const QString &key)
{
    // An absent or empty item fails toInt just as "abc" does, so each of them yields -1, and "-1"
    // itself parses to -1.
    bool ok = false;
    const int value = query.queryItemValue(key).toInt(&ok);
    return ok ? value : -1;
}

// A negative tag matches every year. 2010 covers 2010 to 2019 and 2000 covers every year before
// 2010, as the year row labels them; any other tag needs the exact year, so 2023 matches only
// 2023.
bool yearMatches(int tag, int year)
{
    if (tag < 0)
        return true;
    if (tag == 2010)
        return year >= 2010 && year <= 2019;
    if (tag == 2000)
        return year < 2010;
    return year == tag;
}

// k is the title's place in the sorted matches, so unlabelled titles alternate: even places get a
// null "label_img", odd places get none.
QJsonObject listItem(const DemoTitle &t, int k)
{
    QJsonObject item = DemoTitles::listRecord(t);
    // "label_img" comes as a path, as null, or not at all.
    if (!t.label.isEmpty())
        item.insert(QStringLiteral("label_img"), DemoTitles::labelBadge(t.label, false));
    else if (k % 2 == 0)
        item.insert(QStringLiteral("label_img"), QJsonValue());
    return item;
}

} // namespace

namespace FilterCatalogue {

QJsonObject filterData()
{
    const QJsonArray leftCats{
        leftCat(1, QStringLiteral("كىنو"), QStringLiteral("type=1")),
        leftCat(2, QStringLiteral("تىياتىر"), QStringLiteral("type=2")),
        leftCat(3, QStringLiteral("كارتون"), QStringLiteral("type=4")),
        leftCat(4, QStringLiteral("پروگرامما"), QStringLiteral("type=3")),
        leftCat(5, QStringLiteral("ھۆججەتلىك فىلىم"), QStringLiteral("type=5")),
        // Categories that fix a tag type: the client leaves that row out of the query.
        leftCat(6, QStringLiteral("كورېيە تىياتىرلىرى"), QStringLiteral("type=2&tag_type_2=3")),
        leftCat(7, QStringLiteral("ھىندىستان كىنولىرى"), QStringLiteral("type=1&tag_type_2=4")),
        leftCat(8, QStringLiteral("ئۇيغۇرچە تىياتىرلار"), QStringLiteral("type=2&tag_type_12=1")),
    };
    const QJsonArray rows{
        tagRow(1, {{1, "ھەرىكەتلىك"},
                   {2, "كومېدىيە"},
                   {3, "مۇھەببەت"},
                   {4, "جىنايى ئىشلار"},
                   {5, "ئائىلە"},
                   {6, "تارىخى"},
                   {7, "ئىلمىي فانتازىيە"},
                   {8, "سەرگۈزەشت"},
                   {9, "كۆڭۈل ئېچىش"},
                   {10, "تەبىئەت ۋە بىلىم"}}),
        tagRow(2, {{1, "ئۇيغۇر"},
                   {2, "ئىچكىرى"},
                   {3, "كورېيە"},
                   {4, "ھىندىستان"},
                   {5, "تۈركىيە"},
                   {6, "ئامېرىكا"},
                   {7, "ياپونىيە"}}),
        tagRow(3, {{2024, "2024"},
                   {2023, "2023"},
                   {2022, "2022"},
                   {2021, "2021"},
                   {2020, "2020"},
                   {2010, "2010 - 2019"},
                   {2000, "كونا فىلىملەر"}}),
        tagRow(12, {{1, "ئۇيغۇرچە"}, {2, "خەنزۇچە"}, {3, "ئەسلى تىل"}}),
    };
    return QJsonObject{{QStringLiteral("left_cats"), leftCats}, {QStringLiteral("filter_data"), rows}};
}

std::optional<QJsonObject> filterMovieData(const QUrlQuery &query)
{
    // When the paging cannot be read, nothing is filtered and the caller gets no data.
    const auto asked = ListPages::requested(query);
    if (!asked)
        return std::nullopt;

    const int type = tagValue(query, QStringLiteral("type"));
    const int genre = tagValue(query, QStringLiteral("tag_type_1"));
    const int region = tagValue(query, QStringLiteral("tag_type_2"));
    const int year = tagValue(query, QStringLiteral("tag_type_3"));
    const int language = tagValue(query, QStringLiteral("tag_type_12"));

    QList<DemoTitle> matches;
    // A tag read as -1 drops out of the test, so a query with no tags keeps every title.
    for (const DemoTitle &t : DemoTitles::all()) {
        if ((type < 0 || t.kind == type) && (genre < 0 || t.genre == genre) &&
            (region < 0 || t.region == region) && yearMatches(year, t.year) &&
            (language < 0 || t.language == language))
            matches.append(t);
    }
    // Newest first, as the service lists them.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const DemoTitle &a, const DemoTitle &b) { return a.year > b.year; });

    // slice gets the full match count and builds only the items on the asked page. The index it
    // passes is the position in the sorted list, which keeps listItem's alternation the same
    // across pages.
    const QJsonArray items =
        ListPages::slice(*asked, matches.size(), [&matches](qsizetype i) { return listItem(matches.at(i), int(i)); });

    // page receives the total match count along with the slice, so the reply can state how many
    // titles exist beyond this page.
    return QJsonObject{{QStringLiteral("list"), ListPages::page(items, matches.size(), *asked)}};
}

// The filter page data goes out in the clear, with false as reply's second argument; filterMovie's
// replies are made through ListPages::handle.
void install(DevServer &server)
{
    server.handle(QStringLiteral("/tvapi/MovieController/getFIlterData"),
                  [&server](const DevServer::Request &) { return server.reply(filterData(), false); });

    ListPages::handle(server, QStringLiteral("/tvapi/MovieController/filterMovie"), filterMovieData);
}

} // namespace FilterCatalogue
