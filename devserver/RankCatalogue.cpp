/*
 * Builds the three ranking lists from the demo titles. Each request keeps the titles of the asked
 * "type" and orders them by an md5 key seeded with the path, plus its day or period. The result is
 * cut to a path-dependent length and paged through ListPages into rank rows. The row builder and
 * description vary text length and optional keys by title id, so clients meet each shape the
 * service can send.
 */
#include "RankCatalogue.h"

#include "ListPages.h"
#include "DemoTitles.h"
#include "DevServer.h"

#include <QCryptographicHash>
#include <QJsonArray>

#include <algorithm>

namespace {

const QString kByDay = QStringLiteral("/tvapi/RankController/getMovieByDay");
const QString kRecommend = QStringLiteral("/tvapi/RankController/getRecommend");
const QString kRanked = QStringLiteral("/tvapi/RankController/getRanked");

// A value from the query: absent or unreadable counts as fallback.
int queryInt(const QUrlQuery &query, const QString &key, int fallback)
{
    bool ok = false;
    const int value = query.queryItemValue(key).toInt(&ok);
    return ok ? value : fallback;
}

QString genreName(int genre)
{
    static const char *names[] = {"ھەرىكەتلىك", "كومېدىيە",        "مۇھەببەت",       "جىنايى ئىشلار",
                                  "ئائىلە",     "تارىخى",          "ئىلمىي فانتازىيە", "سەرگۈزەشت",
                                  "كۆڭۈل ئېچىش", "تەبىئەت ۋە بىلىم"};
    // Genres 1 to 10 index the table from 0; any other value gives empty text, which rankItem
    // drops from cat_infos.
    return genre >= 1 && genre <= 10 ? QString::fromUtf8(names[genre - 1]) : QString();
}

QString regionName(int region)
{
    static const char *names[] = {"ئۇيغۇر", "ئىچكىرى", "كورېيە", "ھىندىستان", "تۈركىيە", "ئامېرىكا", "ياپونىيە"};
    // Regions 1 to 7 only; others give empty text, so the description and cat_infos simply lack a
    // region.
    return region >= 1 && region <= 7 ? QString::fromUtf8(names[region - 1]) : QString();
}

// Some descriptions run to one line, some well past three, so the rows show both.
QString description(const DemoTitle &t)
{
    QString text = QStringLiteral("%1 — %2-يىلى ئىشلەنگەن %3 %4. ")
                       .arg(t.name)
                       .arg(t.year)
                       .arg(regionName(t.region), DemoTitles::kindName(t.kind));
    // The two sentences are chosen independently: id 4 gets both, id 5 only the first, id 6 only
    // the second, id 3 neither.
    if (t.id % 3 != 0) {
        text += QStringLiteral("ۋەقەلىك بىر كىچىك يېزىدا باشلىنىدۇ، قەھرىمانلار ئۆز ئارزۇسى ئۈچۈن "
                               "ئۇزۇن ۋە جاپالىق يولغا چىقىدۇ. ");
    }
    if (t.id % 2 == 0) {
        text += QStringLiteral("دوستلۇق، ساداقەت ۋە ئۈمىد ھەققىدىكى بۇ ھېكايە تاماشىبىنلارنىڭ "
                               "قىزغىن ئالقىشىغا ئېرىشكەن بولۇپ، ھەر بىر قىسمى يېڭى سىرلارنى ئاچىدۇ.");
    }
    return text;
}

// A fixed order per list: the same list on every run, a different one per day,
// period and kind.
quint32 rankKey(const QString &seed, int id)
{
    const QByteArray digest =
        QCryptographicHash::hash((seed + QLatin1Char(':') + QString::number(id)).toUtf8(), QCryptographicHash::Md5);
    // The first four digest bytes, read big-endian, form the key; each goes through quint8 first
    // so a negative char cannot fill the high bits with ones.
    return (quint32(quint8(digest[0])) << 24) | (quint32(quint8(digest[1])) << 16) |
           (quint32(quint8(digest[2])) << 8) | quint32(quint8(digest[3]));
}

QJsonObject rankItem(const DemoTitle &t, int index)
{
    QStringList cats;
    for (const QString &part : {genreName(t.genre), regionName(t.region), QString::number(t.year)}) {
        if (!part.isEmpty())
            cats.append(part);
    }
    QJsonObject item{
        {QStringLiteral("id"), t.id},
        {QStringLiteral("detail"), description(t)},
        {QStringLiteral("h_pos"), DemoTitles::landscapePoster(t.id)},
        {QStringLiteral("index"), index},
        {QStringLiteral("labels"), t.label},
        {QStringLiteral("type"), t.kind},
        {QStringLiteral("label_img"), t.label.isEmpty() ? QString() : DemoTitles::labelBadge(t.label, false)},
        {QStringLiteral("p_color"), QStringLiteral("#242424")},
        {QStringLiteral("cur_set"), t.curSet},
        {QStringLiteral("max_set"), t.maxSet},
        {QStringLiteral("cat_infos"), cats.join(QStringLiteral(" / "))},
        {QStringLiteral("score"), t.score},
        {QStringLiteral("name"), t.name},
        {QStringLiteral("views"), 1000 + (t.id * 7919) % 90000},
        {QStringLiteral("v_pos"), DemoTitles::verticalPoster(t.id)},
    };
    // The optional keys come present, null or missing, as the service sends them.
    if (t.toplam)
        item.insert(QStringLiteral("is_toplam"), 1);
    else if (t.id % 2 == 0)
        item.insert(QStringLiteral("is_toplam"), 0);
    // Every fifth id sends sliders as null, the rest as an empty array.
    if (t.id % 5 == 0)
        item.insert(QStringLiteral("sliders"), QJsonValue());
    else
        item.insert(QStringLiteral("sliders"), QJsonArray{});
    return item;
}

} // namespace

namespace RankCatalogue {

std::optional<QJsonObject> rankData(const QString &path, const QUrlQuery &query)
{
    const auto asked = ListPages::requested(query);
    if (!asked)
        return std::nullopt;

    const int type = queryInt(query, QStringLiteral("type"), -1);
    QString seed = path;
    qsizetype keep = -1; // every match
    if (path == kByDay) {
        // The day goes into the seed so each day has its own order, and its distance from 0
        // shortens the list: day 0 keeps 50, day 2 or -2 keeps 44.
        const int day = queryInt(query, QStringLiteral("day"), 0);
        seed += QStringLiteral("day") + QString::number(day);
        keep = 50 - 3 * qAbs(day); // fewer titles on older days
    } else if (path == kRanked) {
        const int period = queryInt(query, QStringLiteral("tag_type_4"), -1);
        seed += QStringLiteral("period") + QString::number(period);
    } else {
        // getRecommend orders by its bare path and keeps 45.
        keep = 45;
    }

    QList<DemoTitle> matches;
    for (const DemoTitle &t : DemoTitles::all()) {
        if (type < 0 || t.kind == type)
            matches.append(t);
    }
    // stable_sort keeps catalogue order between titles whose keys collide, so the order stays
    // fixed across runs.
    std::stable_sort(matches.begin(), matches.end(), [&seed](const DemoTitle &a, const DemoTitle &b) {
        return rankKey(seed, a.id) < rankKey(seed, b.id);
    });
    if (keep >= 0 && matches.size() > keep)
        matches.resize(keep);

    const QJsonArray rows =
        ListPages::slice(*asked, matches.size(), [&matches](qsizetype i) { return rankItem(matches.at(i), int(i) + 1); });
    return QJsonObject{{QStringLiteral("list"), ListPages::page(rows, matches.size(), *asked)}};
}

void install(DevServer &server)
{
    // Each lambda holds its own copy of the path, so one rankData serves all three routes.
    for (const QString &path : {kByDay, kRecommend, kRanked})
        ListPages::handle(server, path, [path](const QUrlQuery &query) { return rankData(path, query); });
}

} // namespace RankCatalogue
