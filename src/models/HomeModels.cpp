/*
 * Decodes the home feed's categories, rows and tiles, and builds the ranking page's two fixed tab
 * strips. A row decodes its optional extra and its optional list of tiles, and each tile decodes
 * itself, so one failing tile throws out of the whole row. Rows and tiles take an identity stamp
 * when they are constructed. TopTabItem hashes all four members that its defaulted equality
 * compares.
 */
#include "models/HomeModels.h"

#include "models/ModelHash.h"

TabItem TabItem::decode(const JsonObjectReader &r)
{
    TabItem t;
    t.text = r.text("text");
    t.id = r.integer("id");
    t.movieType = r.integer("movie_type");
    t.img = r.text("img");
    t.bg = r.text("bg");
    return t;
}

Extra Extra::decode(const JsonObjectReader &r)
{
    Extra e;
    // The "type" value may be an integer or a text, since TypeUnion accepts both; a missing or
    // null "type" gives absent.
    e.type = r.optional<TypeUnion>("type");
    return e;
}

ChildItem ChildItem::decode(const JsonObjectReader &r)
{
    ChildItem c; // stamped here, before any key is read
    c.labels = r.optText("labels");
    c.curSet = r.optInteger("cur_set");
    // Id and name are a tile's only required keys; every other key may be missing or null.
    c.id = r.integer("id");
    c.mid = r.optInteger("mid");
    c.movie_id = r.optInteger("movie_id");
    c.isToplam = r.optInteger("is_toplam");
    c.src1 = r.optText("src1");
    c.type = r.optInteger("type");
    c.name = r.text("name");
    c.maxSet = r.optInteger("max_set");
    // Read as JSONNull, so any present non-null "extra" throws TypeMismatch and fails the tile and
    // its row.
    c.extra = r.optional<JSONNull>("extra");
    c.src2 = r.optText("src2");
    c.icon = r.optText("icon");
    c.pID = r.optInteger("p_id");
    c.url = r.optText("url");
    c.params = r.optText("params");
    c.color = r.optText("color");
    c.openType = r.optInteger("open_type");
    c.sort = r.optInteger("sort");
    c.src3 = r.optText("src3");
    return c;
}

HomeItem HomeItem::decode(const JsonObjectReader &r)
{
    HomeItem h; // stamped here, so before its tiles
    h.name = r.text("name");
    h.moreURL = r.text("more_url");
    // An "extra" object decodes through Extra::decode; missing or null gives absent.
    h.extra = r.optRecord<Extra>("extra");
    h.uiType = r.integer("ui_type");
    h.src = r.text("src");
    h.dataLimit = r.integer("data_limit");
    h.sort = r.integer("sort");
    h.moreParams = r.text("more_params");
    h.id = r.integer("id");
    h.noChild = r.integer("no_child");
    h.dataParams = r.text("data_params");
    h.openType = r.integer("open_type");
    h.dataType = r.text("data_type");
    // A missing or null "data" gives absent, but a null element inside the list fails, because
    // each element decodes as a required ChildItem record.
    h.data = r.optList<ChildItem>("data");
    h.dataMethod = r.text("data_method");
    return h;
}

size_t qHash(const TopTabItem &t, size_t seed)
{
    return (ModelHasher(seed) << t.text << t.text2 << t.id << t.param).result();
}

QList<TopTabItem> MockData::rankTypeTabs()
{
    // Ids run from -1 to 4, and each param is "type=" followed by the id.
    return {
        {QStringLiteral("بارلىق"), QString(), -1, QStringLiteral("type=-1")},
        {QStringLiteral("كىنو"), QString(), 1, QStringLiteral("type=1")},
        {QStringLiteral("تىياتىر"), QString(), 2, QStringLiteral("type=2")},
        {QStringLiteral("پروگرامما"), QString(), 3, QStringLiteral("type=3")},
        {QStringLiteral("كارتون"), QString(), 4, QStringLiteral("type=4")},
    };
}

QList<TopTabItem> MockData::rankPeriodTabs()
{
    // Same ids, but each param uses the filter rows' "tag_type_" + type form, with type 4.
    return {
        {QStringLiteral("بارلىق"), QString(), -1, QStringLiteral("tag_type_4=-1")},
        {QStringLiteral("ھەپتىلىك"), QString(), 1, QStringLiteral("tag_type_4=1")},
        {QStringLiteral("ئايلىق"), QString(), 2, QStringLiteral("tag_type_4=2")},
        {QStringLiteral("پەسىللىك"), QString(), 3, QStringLiteral("tag_type_4=3")},
        {QStringLiteral("يىللىق"), QString(), 4, QStringLiteral("tag_type_4=4")},
    };
}
