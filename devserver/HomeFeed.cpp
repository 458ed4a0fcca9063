/*
 * Fakes the home feed: the category tabs, and for each tab and page a list of rows built from
 * fixed row plans. tabData chooses a plan by page: the first page has one plan for the home tab
 * and another for every other tab, and later pages cycle through four plans. A Shape can override
 * the page count, the row count or the tile counts. Each row is then filled from the category's
 * pool of demo titles, with row ids and pool offsets worked out from the category, the page and
 * the row's index. install registers getCats and the default getTabData handler through setShape,
 * which builds getTabData's handler around a copy of the shape it is given.
 */
#include "HomeFeed.h"

#include "DemoTitles.h"
#include "DevServer.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <iterator>

namespace {

// uiType is the row's layout number. tiles is how many tiles to fill; it is 0 for rows that carry
// no tiles, such as the type 11 divider.
struct RowPlan
{
    int uiType;
    int tiles;
};

// The rows of each page, by layout: only layouts the client draws. Tile counts cover what
// the grid rows fold (a type 4 row folds from 21 tiles, a type 12 row from 9) and what
// they leave whole.
const QList<RowPlan> kFirstPageHome = {{1, 6}, {13, 4}, {12, 15}, {4, 24}, {11, 0},
                                       {7, 4}, {14, 8}, {2, 4},   {20, 8}};
// The first page of every category except 1.
const QList<RowPlan> kFirstPage = {{1, 5}, {12, 9}, {4, 21}, {11, 0}, {7, 4}, {20, 4}};
// Page 2 takes the first plan and page 5 the fourth, then the cycle repeats: page 6 gives (6 - 2)
// % 4 = 0.
const QList<RowPlan> kLaterPages[] = {
    {{4, 20}, {12, 12}, {2, 2}, {20, 4}, {20, 8}},
    {{12, 14}, {4, 23}, {11, 0}, {7, 4}, {20, 4}},
    {{4, 21}, {12, 8}, {2, 4}, {20, 8}},
    {{12, 9}, {4, 24}, {1, 3}, {20, 4}},
};
// The layouts a shaped page cycles through: the poster rows a long feed is made of.
const QList<int> kShapedLayouts = {4, 12, 2, 20, 7};

// An extra row on the third page of the first category: a second studio row.
const QList<RowPlan> kHomeThirdPageExtra = {{14, 8}};

// The background goes out as JSON text inside a string. QJsonObject sorts its keys, so the text
// reads {"color":["#1F2A5A","#3A1C4A"],"type":"color"}.
QString bgText(const QStringList &colors, const QString &type = QStringLiteral("color"))
{
    const QJsonObject bg{{QStringLiteral("type"), type},
                         {QStringLiteral("color"), QJsonArray::fromStringList(colors)}};
    return QString::fromUtf8(QJsonDocument(bg).toJson(QJsonDocument::Compact));
}

// These ids are the ones tabData and poolOf match a request's category against.
QList<HomeFeed::Category> buildCategories()
{
    return {
        {1, QStringLiteral("تەۋسىيە"), 0, QString(), bgText({"#1F2A5A", "#3A1C4A"}), 5},
        {2, QStringLiteral("كىنو"), 1, QString(), bgText({"#3B1A1A", "#5E2A1A", "#2A1A3B"}), 4},
        {3, QStringLiteral("تىياتىر"), 2, QString(), bgText({"#10324A", "#1D5C63"}), 4},
        {4, QStringLiteral("كارتون"), 4, QStringLiteral("/cdn/tabs/4.png"), bgText({"#3A2A6B", "#6B3A8E"}),
         3},
        {5, QStringLiteral("پروگرامما"), 3, QString(), bgText({"#2B3A1A", "#4A5E23"}), 2},
        // A background the home view does not paint: it keeps its plain colour.
        {6, QStringLiteral("ھۆججەتلىك"), 5, QString(), bgText({}, QStringLiteral("image")), 2},
        {7, QStringLiteral("ئالىي ئەزا"), 0, QStringLiteral("/cdn/tabs/7.png"),
         bgText({"#3A2A10", "#7A5A1A"}), 3},
    };
}

// Category 1 and any unknown id draw from every title, and 7 draws only titles labelled "vip". The
// pool can be empty, and titleTiles then gives no tiles.
QList<DemoTitle> poolOf(int categoryId)
{
    switch (categoryId) {
    case 2:
        return DemoTitles::ofKind(DemoTitles::Film);
    case 3:
        return DemoTitles::ofKind(DemoTitles::Series);
    case 4:
        return DemoTitles::ofKind(DemoTitles::Cartoon);
    case 5:
        return DemoTitles::ofKind(DemoTitles::Programme);
    case 6:
        return DemoTitles::ofKind(DemoTitles::Documentary);
    case 7: {
        QList<DemoTitle> out;
        for (const DemoTitle &t : DemoTitles::all()) {
            if (t.label == QLatin1String("vip"))
                out.append(t);
        }
        return out;
    }
    default:
        return DemoTitles::all();
    }
}

// Special layouts have fixed names. Every other layout takes one of six grid names by serial, so
// serial 37 gives 37 % 6 = 1, the second name.
QString rowName(int uiType, int serial)
{
    static const QStringList grids = {
        QStringLiteral("قىزىق كىنولار"),          QStringLiteral("يېڭى تىياتىرلار"),
        QStringLiteral("كۆپچىلىك كۆرىۋاتقانلار"), QStringLiteral("بۇ ھەپتىنىڭ ئەڭ ياخشىلىرى"),
        QStringLiteral("ئائىلىدىكىلەر بىلەن"),    QStringLiteral("يېڭى قوشۇلغانلار"),
    };
    switch (uiType) {
    case 1:
        return QStringLiteral("ئالاھىدە تەۋسىيە");
    case 11:
        return QStringLiteral("ئايرىش سىزىقى");
    case 13:
        return QStringLiteral("تېز يول");
    case 14:
        return QStringLiteral("ئىستۇدىيەلەر");
    case 20:
        return QStringLiteral("سىز ئۈچۈن");
    case 7:
        return QStringLiteral("تاللانغان فىلىملەر");
    default:
        return grids.at(serial % grids.size());
    }
}

// Only layouts 1, 11, 13 and 14 have a data type of their own; every other layout is sent as
// "movie".
QString dataTypeOf(int uiType)
{
    switch (uiType) {
    case 1:
        return QStringLiteral("banner");
    case 11:
        return QStringLiteral("line");
    case 13:
        return QStringLiteral("cat");
    case 14:
        return QStringLiteral("studio");
    default:
        return QStringLiteral("movie");
    }
}

// A title tile. Some tiles name their title only through "params", as the service's
// hand-made rows do; optional keys come and go the way they do in real replies.
QJsonObject titleTile(const DemoTitle &t, const QString &src1, const QString &src2, int rowId, int k)
{
    QJsonObject tile{
        {QStringLiteral("id"), t.id},
        {QStringLiteral("name"), t.name},
        {QStringLiteral("src1"), src1},
        {QStringLiteral("src2"), src2},
        {QStringLiteral("type"), t.kind},
        {QStringLiteral("is_toplam"), t.toplam ? 1 : 0},
        {QStringLiteral("max_set"), t.maxSet},
        {QStringLiteral("cur_set"), t.curSet},
        {QStringLiteral("p_id"), rowId},
        {QStringLiteral("url"), QString()},
        {QStringLiteral("params"), QStringLiteral("type=%1&id=%2").arg(t.kind).arg(t.id)},
        {QStringLiteral("color"), QString()},
        {QStringLiteral("open_type"), 1},
        {QStringLiteral("sort"), k + 1},
        {QStringLiteral("src3"), QString()},
    };
    // Tiles at k = 4, 9, 14, and so on lack "mid" and "movie_id", so for them the title can be
    // found only through "id" and "params".
    if (k % 5 != 4) {
        tile.insert(QStringLiteral("mid"), t.id);
        tile.insert(QStringLiteral("movie_id"), t.id);
    }
    // "labels" is present whenever the title has a label, and also on even k, where it holds an
    // empty string.
    if (!t.label.isEmpty() || k % 2 == 0)
        tile.insert(QStringLiteral("labels"), t.label);
    if (k % 3 == 0)
        tile.insert(QStringLiteral("extra"), QJsonValue());
    return tile;
}

// Studio tiles use open_type 3, where title tiles use 1, and their params carry only the studio
// id.
QJsonObject studioTile(const DemoStudio &s, int rowId, int k)
{
    return QJsonObject{
        {QStringLiteral("id"), s.id},
        {QStringLiteral("name"), s.name},
        {QStringLiteral("icon"), DemoTitles::studioIcon(s.id)},
        {QStringLiteral("p_id"), rowId},
        {QStringLiteral("params"), QStringLiteral("id=%1").arg(s.id)},
        {QStringLiteral("open_type"), 3},
        {QStringLiteral("sort"), k + 1},
    };
}

// What the service puts in a shortcut row; the client draws its own fixed tiles.
QJsonArray shortcutTiles()
{
    const QStringList names = {QStringLiteral("بۈگۈن"), QStringLiteral("تەۋسىيەلەر"),
                               QStringLiteral("ئەڭلەر"), QStringLiteral("تۈرلەر")};
    QJsonArray out;
    // Shortcut ids run from 1 to 4 in the order of the names.
    for (int i = 0; i < names.size(); ++i)
        out.append(QJsonObject{{QStringLiteral("id"), i + 1}, {QStringLiteral("name"), names.at(i)}});
    return out;
}

QJsonArray titleTiles(const QList<DemoTitle> &pool, int uiType, int count, int start, int rowId)
{
    QJsonArray tiles;
    if (pool.isEmpty())
        return tiles;
    count = int(qMin<qsizetype>(count, pool.size())); // a small category shows each title once
    for (int k = 0; k < count; ++k) {
        // The pool is walked round from start. With 10 titles, start 8 and 4 tiles, the indexes
        // are 8, 9, 0, 1; the cap above keeps them from repeating.
        const DemoTitle &t = pool.at((start + k) % pool.size());
        QString src1;
        QString src2 = DemoTitles::landscapePoster(t.id);
        // Banner, vertical-grid and strip layouts choose src1 and keep the landscape poster in
        // src2. Every other layout puts the landscape poster in src1 and the vertical one in src2.
        switch (uiType) {
        case 1:
            src1 = DemoTitles::banner(t.id);
            break;
        case 12:
            src1 = DemoTitles::verticalPoster(t.id);
            break;
        case 7:
            // The first card of the strip is three cards wide: a wide still fills it.
            src1 = k == 0 ? DemoTitles::landscapePoster(t.id) : DemoTitles::verticalPoster(t.id);
            break;
        default:
            src1 = DemoTitles::landscapePoster(t.id);
            src2 = DemoTitles::verticalPoster(t.id);
            break;
        }
        tiles.append(titleTile(t, src1, src2, rowId, k));
    }
    return tiles;
}

// Rows are built with data_limit 0; tabData overwrites it once the tiles are in. Dividers (type
// 11) get no more_url and no_child 1.
QJsonObject row(int id, int uiType, int serial, int sort, int categoryId)
{
    QJsonObject r{
        {QStringLiteral("name"), rowName(uiType, serial)},
        {QStringLiteral("more_url"),
         uiType == 11 ? QString() : QStringLiteral("/tvapi/Index/more?id=%1").arg(id)},
        {QStringLiteral("ui_type"), uiType},
        {QStringLiteral("src"), QString()},
        {QStringLiteral("data_limit"), 0},
        {QStringLiteral("sort"), sort},
        {QStringLiteral("more_params"), QStringLiteral("id=%1").arg(id)},
        {QStringLiteral("id"), id},
        {QStringLiteral("no_child"), uiType == 11 ? 1 : 0},
        {QStringLiteral("data_params"), QStringLiteral("cat_id=%1").arg(categoryId)},
        {QStringLiteral("open_type"), 1},
        {QStringLiteral("data_type"), dataTypeOf(uiType)},
        {QStringLiteral("data_method"), QStringLiteral("getRowData")},
    };
    // The "extra" key changes with serial % 4: it holds the layout number, then the data-type
    // text, then null, and is absent in the fourth case.
    switch (serial % 4) {
    case 0:
        r.insert(QStringLiteral("extra"), QJsonObject{{QStringLiteral("type"), uiType}});
        break;
    case 1:
        r.insert(QStringLiteral("extra"), QJsonObject{{QStringLiteral("type"), dataTypeOf(uiType)}});
        break;
    case 2:
        r.insert(QStringLiteral("extra"), QJsonValue());
        break;
    default:
        break; // no extra at all
    }
    return r;
}

} // namespace

namespace HomeFeed {

const QList<Category> &categories()
{
    // Built once, on the first call, and shared by catsData and tabData.
    static const QList<Category> list = buildCategories();
    return list;
}

QJsonObject catsData()
{
    QJsonArray cats;
    for (const Category &c : categories()) {
        cats.append(QJsonObject{{QStringLiteral("text"), c.text},
                                {QStringLiteral("id"), c.id},
                                {QStringLiteral("movie_type"), c.movieType},
                                {QStringLiteral("img"), c.img},
                                {QStringLiteral("bg"), c.bg}});
    }
    return QJsonObject{{QStringLiteral("cats"), cats}};
}

QJsonObject tabData(int categoryId, int page, int lastId, const Shape &shape)
{
    // current_page is set even when the page turns out empty.
    QJsonObject data{{QStringLiteral("current_page"), page}};
    const Category *category = nullptr;
    for (const Category &c : categories()) {
        if (c.id == categoryId)
            category = &c;
    }
    // A shape's page count overrides the category's own; an unknown category has 0 pages unless
    // the shape sets some.
    const int pages = shape.pages > 0 ? shape.pages : (category ? category->pages : 0);
    // An unknown category, or a page outside 1 to pages, gives an empty row list rather than an
    // error.
    if (!category || page < 1 || page > pages) {
        data.insert(QStringLiteral("data"), QJsonArray());
        return data;
    }

    QList<RowPlan> plan;
    if (page == 1)
        plan = categoryId == 1 ? kFirstPageHome : kFirstPage;
    else
        plan = kLaterPages[(page - 2) % std::size(kLaterPages)];
    // Added after the page-3 plan, so the studio row becomes the last row of that page.
    if (categoryId == 1 && page == 3)
        plan += kHomeThirdPageExtra;
    // This replaces the plan entirely, with layouts cycling through 4, 12, 2, 20, 7 and 8 tiles
    // each; 7 rows give 4, 12, 2, 20, 7, 4, 12.
    if (shape.rowsPerPage > 0) {
        plan.clear();
        for (int i = 0; i < shape.rowsPerPage; ++i)
            plan.append({kShapedLayouts.at(i % kShapedLayouts.size()), 8});
    }
    // Studio rows keep their count, bounded by the studio list, and rows with 0 tiles stay empty.
    if (shape.tilesPerRow > 0) {
        for (RowPlan &p : plan) {
            if (p.tiles > 0 && p.uiType != 14)
                p.tiles = shape.tilesPerRow;
        }
    }

    const QList<DemoTitle> pool = poolOf(categoryId);
    // Kept at least 1 so the modulo below never divides by zero when a pool is empty.
    const qsizetype poolSize = qMax<qsizetype>(1, pool.size());
    QJsonArray rows;
    int nextFeedId = lastId + 1;
    for (int i = 0; i < plan.size(); ++i) {
        const RowPlan &p = plan.at(i);
        // For category 2, page 1 and row 0, the serial is 62 + 7 + 0 = 69. It chooses the row
        // name, the pool offset and the form of the extra key.
        const int serial = categoryId * 31 + page * 7 + i;
        // A shaped page may hold more than a hundred rows: keep the ids apart all the same.
        int id = shape.rowsPerPage > 0 ? categoryId * 1000000 + page * 1000 + i
                                       : categoryId * 10000 + page * 100 + i;
        // Serial 69 on page 1 gives start = (483 + 13) % poolSize, so each row opens at a
        // different title.
        int start = int((serial * 7 + page * 13) % poolSize);
        // The endless "for you" rows continue from the last one the client has seen.
        if (p.uiType == 20 && lastId >= 1) {
            id = nextFeedId++;
            start = int(lastId % poolSize);
        }
        QJsonObject r = row(id, p.uiType, serial, i + 1, categoryId);
        switch (p.uiType) {
        case 11:
            r.insert(QStringLiteral("src"), QStringLiteral("/cdn/line/%1.png").arg(1 + serial % 3));
            break;
        case 13:
            r.insert(QStringLiteral("data"), shortcutTiles());
            break;
        case 14: {
            QJsonArray tiles;
            const auto &studios = DemoTitles::studios();
            for (int k = 0; k < p.tiles && k < studios.size(); ++k)
                tiles.append(studioTile(studios.at((k + page) % studios.size()), id, k));
            r.insert(QStringLiteral("data"), tiles);
            break;
        }
        default:
            r.insert(QStringLiteral("data"), titleTiles(pool, p.uiType, p.tiles, start, id));
            break;
        }
        // Set to the actual number of tiles. A divider has no "data" array, so it gets 0.
        r.insert(QStringLiteral("data_limit"), r.value(QStringLiteral("data")).toArray().size());
        rows.append(r);
    }
    data.insert(QStringLiteral("data"), rows);
    return data;
}

void install(DevServer &server)
{
    server.handle(QStringLiteral("/tvapi/Index/getCats"),
                  [&server](const DevServer::Request &) { return server.reply(catsData(), false); });
    // Registers the default getTabData handler, where no Shape override applies.
    setShape(server, Shape{});
}

void setShape(DevServer &server, const Shape &shape)
{
    // The shape is copied into the handler, so each call builds the handler with the shape given
    // at that call.
    server.handle(QStringLiteral("/tvapi/Index/getTabData"), [&server, shape](const DevServer::Request &request) {
        bool idOk = false;
        bool pageOk = false;
        const int id = request.query.queryItemValue(QStringLiteral("id")).toInt(&idOk);
        const int page = request.query.queryItemValue(QStringLiteral("page")).toInt(&pageOk);
        // A missing or unreadable id or page, or a page below 1, gets a reply with no data, a 0
        // and an error message instead of a feed.
        if (!idOk || !pageOk || page < 1)
            return server.reply(QJsonValue(), false, 0, QStringLiteral("پارامېتىر خاتا"));
        const QString lastText = request.query.queryItemValue(QStringLiteral("last_id"));
        // With no last_id the value is 0, and unreadable text also yields 0 from toInt, so the
        // "for you" rows then keep their planned ids and offsets.
        const int lastId = lastText.isEmpty() ? 0 : lastText.toInt();
        // Every second page comes enciphered, as the real service sends some replies.
        return server.reply(tabData(id, page, lastId, shape), page % 2 == 0);
    });
}

} // namespace HomeFeed
