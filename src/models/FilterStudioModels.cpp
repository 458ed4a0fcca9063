/*
 * Decodes the filter page's options and results, and a studio's page, from JSON objects. Each
 * decode reads its keys through a strict JsonObjectReader, so a missing or mistyped required key
 * throws a DecodeError naming the key's path. Nested lists of categories, filter rows, studio tabs
 * and tab movies are decoded by the reader's list readers, which call each element type's own
 * decode. Each hash here feeds ModelHasher exactly the fields its type's equality compares, so
 * equal records hash alike.
 */
#include "models/FilterStudioModels.h"

#include "models/ModelHash.h"

LeftCat LeftCat::decode(const JsonObjectReader &r)
{
    LeftCat c;
    c.icon = r.text("icon");
    c.iconS = r.text("icon_s");
    c.name = r.text("name");
    c.params = r.text("params");
    return c;
}

FilterDatum FilterDatum::decode(const JsonObjectReader &r)
{
    FilterDatum d;
    d.id = r.integer("id");
    d.type = r.integer("type");
    d.name = r.text("name");
    d.isAll = r.integer("is_all");
    return d;
}

size_t qHash(const FilterDatum &d, size_t seed)
{
    return (ModelHasher(seed) << d.id << d.type << d.name << d.isAll).result();
}

FilterData FilterData::decode(const JsonObjectReader &r)
{
    FilterData f;
    f.leftCats = r.list<LeftCat>("left_cats");
    // Each row is decoded as a QList<FilterDatum> by the same list decoder, so a failure is
    // reported at a path like "filter_data[2][0].name".
    f.filterData = r.list<QList<FilterDatum>>("filter_data");
    return f;
}

FilterMovieList FilterMovieList::decode(const JsonObjectReader &r)
{
    // The default member initializer gives m a fresh stamp, so two decodes of identical JSON still
    // yield distinct uuids.
    FilterMovieList m;
    m.curSet = r.integer("cur_set");
    m.score = r.text("score");
    // Labels is required here: a missing or null "labels" fails the whole title, while "label_img"
    // may be missing or null.
    m.labels = r.text("labels");
    m.id = r.integer("id");
    m.vPos = r.text("v_pos");
    m.isToplam = r.integer("is_toplam");
    m.labelImg = r.optText("label_img");
    m.type = r.integer("type");
    m.name = r.text("name");
    m.maxSet = r.integer("max_set");
    return m;
}

Movie Movie::decode(const JsonObjectReader &r)
{
    Movie m;
    m.id = r.integer("id");
    m.score = r.text("score");
    m.name = r.text("name");
    m.hPos = r.text("h_pos");
    m.labels = r.text("labels");
    return m;
}

size_t qHash(const Movie &m, size_t seed)
{
    return (ModelHasher(seed) << m.id << m.score << m.name << m.hPos << m.labels).result();
}

List List::decode(const JsonObjectReader &r)
{
    List l;
    l.title = r.text("title");
    l.titleZh = r.text("title_zh");
    l.type = r.integer("type");
    l.movies = r.list<Movie>("movies");
    return l;
}

size_t qHash(const List &l, size_t seed)
{
    // Only type is hashed, matching operator== that compares only type; hashing title or movies
    // would give equal tabs different hashes.
    return (ModelHasher(seed) << l.type).result();
}

StudioDetailModel StudioDetailModel::decode(const JsonObjectReader &r)
{
    StudioDetailModel s;
    // Both flags must be JSON true or false; a 0 or 1 fails the studio's decode.
    s.isCollect = r.boolean("is_collect");
    s.id = r.integer("id");
    s.detail = r.text("detail");
    s.name = r.text("name");
    s.vPosClear = r.text("v_pos_clear");
    s.bannerClear = r.text("banner_clear");
    s.iconClear = r.text("icon_clear");
    s.isSubscribe = r.boolean("is_subscribe");
    s.type = r.integer("type");
    s.list = r.list<List>("list");
    s.colors = r.text("colors");
    s.icon = r.text("icon");
    return s;
}
