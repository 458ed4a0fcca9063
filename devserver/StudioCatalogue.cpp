/*
 * Builds the studio pages from the demo titles. A studio's pool is its own titles plus every title
 * whose id divides by the studio id minus 199. tabTitles filters that pool by kind; detailData
 * embeds the first page of each non-empty tab with the banner and the marks, and moviesData pages
 * a single tab. install reads the caller's favourite and subscription marks through
 * DetailCatalogue when the token names a known user.
 */
#include "StudioCatalogue.h"

#include "DemoTitles.h"
#include "DetailCatalogue.h"
#include "DevServer.h"
#include "ListPages.h"

#include <QJsonArray>


namespace {

struct Tab
{
    // The content kind the tab keeps; 0 keeps every kind.
    int type;
    const char *title;
    const char *titleZh;
};

// All titles first, then films, series and cartoons.
constexpr Tab kTabs[] = {
    {0, "ھەممىسى", "全部"},
    {1, "كىنو", "电影"},
    {2, "تىياتىر", "电视剧"},
    {4, "كارتون", "动漫"},
};

// Each studio's background: several colours, one, or none (the plain background).
QString colorsOf(int studioId)
{
    // The id modulo 4 spreads the forms over studios: 201 gets three colours, 202 one, 203 empty
    // text, 204 the default pair.
    switch (studioId % 4) {
    case 1:
        return QStringLiteral("#1B2A49,#3D1F4F,#0F3D3E");
    case 2:
        return QStringLiteral("#2B1D3A");
    case 3:
        return QString();
    default:
        return QStringLiteral("0x12355B,#5B1235");
    }
}

// A studio's titles: its own, and a share of the rest, so the bigger studios page.
QList<DemoTitle> poolOf(int studioId)
{
    QList<DemoTitle> out;
    const int share = studioId - 199; // 201: every second title, 202: every third, ...
    for (const DemoTitle &t : DemoTitles::all()) {
        // One or-test per title, so a title that is both the studio's own and a shared one is
        // added once.
        if (t.studio == studioId || t.id % share == 0)
            out.append(t);
    }
    return out;
}

QJsonObject movie(const DemoTitle &t)
{
    return QJsonObject{{QStringLiteral("id"), t.id},
                       {QStringLiteral("score"), t.score},
                       {QStringLiteral("name"), t.name},
                       {QStringLiteral("h_pos"), DemoTitles::landscapePoster(t.id)},
                       {QStringLiteral("labels"), t.label}};
}

} // namespace

namespace StudioCatalogue {

QList<DemoTitle> tabTitles(int studioId, int type)
{
    QList<DemoTitle> out;
    for (const DemoTitle &t : poolOf(studioId)) {
        if (type == 0 || t.kind == type)
            out.append(t);
    }
    return out;
}

std::optional<QJsonObject> detailData(int studioId, bool collected, bool subscribed)
{
    const DemoStudio *studio = DemoTitles::studioById(studioId);
    if (!studio)
        return std::nullopt;
    QJsonArray tabs;
    for (const Tab &tab : kTabs) {
        const QList<DemoTitle> titles = tabTitles(studioId, tab.type);
        // Empty tabs are left out, so a studio can show fewer than four.
        if (titles.isEmpty())
            continue;
        QJsonArray movies;
        // Only the first kPerPage titles are embedded; the rest come from getMovies pages.
        for (qsizetype i = 0; i < titles.size() && i < kPerPage; ++i)
            movies.append(movie(titles.at(i)));
        tabs.append(QJsonObject{{QStringLiteral("title"), QString::fromUtf8(tab.title)},
                                {QStringLiteral("title_zh"), QString::fromUtf8(tab.titleZh)},
                                {QStringLiteral("type"), tab.type},
                                {QStringLiteral("movies"), movies}});
    }
    const QList<DemoTitle> pool = poolOf(studioId);
    // The banner and vertical poster use the pool's first title, or the catalogue's first title
    // when the pool is empty.
    const int bannerTitle = pool.isEmpty() ? DemoTitles::all().first().id : pool.first().id;
    return QJsonObject{
        {QStringLiteral("is_collect"), collected},
        {QStringLiteral("id"), studioId},
        {QStringLiteral("detail"),
         QStringLiteral("%1 — كىنو، تىياتىر ۋە كارتونلارنى ئىشلەيدىغان ئىستۇدىيە. ئۇنىڭ ئەسەرلىرى ھەر يىلى "
                        "يېڭىلىنىپ، كۆرەرمەنلەرگە يېڭى ھېكايىلەرنى ئېلىپ كېلىدۇ.")
             .arg(studio->name)},
        {QStringLiteral("name"), studio->name},
        {QStringLiteral("v_pos_clear"), DemoTitles::verticalPoster(bannerTitle)},
        {QStringLiteral("banner_clear"), DemoTitles::landscapePoster(bannerTitle)},
        {QStringLiteral("icon_clear"), DemoTitles::studioIcon(studioId)},
        {QStringLiteral("is_subscribe"), subscribed},
        {QStringLiteral("type"), 1},
        {QStringLiteral("list"), tabs},
        {QStringLiteral("colors"), colorsOf(studioId)},
        {QStringLiteral("icon"), DemoTitles::studioIcon(studioId)},
    };
}

std::optional<QJsonObject> moviesData(const QUrlQuery &query)
{
    bool idOk = false;
    bool typeOk = false;
    const auto asked = ListPages::requested(query);
    const int id = query.queryItemValue(QStringLiteral("id")).toInt(&idOk);
    // A type that no title has gives an empty list and so an empty page, not a failure.
    const int type = query.queryItemValue(QStringLiteral("type")).toInt(&typeOk);
    // A bad page or limit, a non-numeric id or type, or an unknown studio gives nothing, which the
    // route answers with the not-found reply.
    if (!asked || !idOk || !typeOk || !DemoTitles::studioById(id))
        return std::nullopt;
    const QList<DemoTitle> titles = tabTitles(id, type);
    const QJsonArray data = ListPages::slice(*asked, titles.size(), [&titles](qsizetype i) {
        const DemoTitle &t = titles.at(i);
        return QJsonObject{{QStringLiteral("h_pos"), DemoTitles::landscapePoster(t.id)},
                                {QStringLiteral("id"), t.id},
                                {QStringLiteral("score"), t.score},
                                {QStringLiteral("movie_id"), t.id},
                                {QStringLiteral("is_toplam"), t.toplam ? 1 : 0},
                                {QStringLiteral("name"), t.name},
                                {QStringLiteral("labels"), t.label}};
    });
    return ListPages::page(data, titles.size(), *asked);
}

void install(DevServer &server)
{
    // Both routes share this failure reply: null data with a fixed message.
    const auto notFound = [&server] {
        return server.reply(QJsonValue(), false, 0, QStringLiteral("مەزمۇن تېپىلمىدى"));
    };
    server.handle(QStringLiteral("/tvapi/Studios/getDetail"), [&server, notFound](const DevServer::Request &r) {
        bool ok = false;
        const int id = r.query.queryItemValue(QStringLiteral("id")).toInt(&ok);
        // The asking user's marks; none for a visitor who is not signed in.
        const QString token = QString::fromUtf8(r.header("token"));
        // A missing header or a token naming no user gets empty marks, so both flags come out
        // false.
        const DetailCatalogue::Marks marks =
            server.user(token) ? DetailCatalogue::marksTable(server).value(token) : DetailCatalogue::Marks{};
        const auto data =
            ok ? detailData(id, marks.favourites.contains(DetailCatalogue::favouriteKey(DetailCatalogue::kStudioFavourite, id)),
                            marks.studioSubscriptions.contains(id))
               : std::nullopt;
        return data ? server.reply(*data, false) : notFound();
    });
    server.handle(QStringLiteral("/tvapi/Studios/getMovies"), [&server, notFound](const DevServer::Request &r) {
        const auto data = moviesData(r.query);
        return data ? server.reply(*data, false) : notFound();
    });
}

} // namespace StudioCatalogue
