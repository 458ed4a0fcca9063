/*
 * Decodes ranking rows and search records from a JSON reader, one field per reply key. It gives
 * the search records hashes that follow their equality: Datum hashes only its id and SearchInfo
 * only its title, matching their hand-written operator==. SearchResultItem hashes all eight fields
 * that its defaulted operator== compares. Two tiles with the same id but different names are
 * therefore equal and hash alike.
 */
#include "models/RankSearchModels.h"

#include "models/ModelHash.h"

RankListItem RankListItem::decode(const JsonObjectReader &r)
{
    RankListItem m;
    m.id = r.integer("id");
    m.detail = r.text("detail");
    m.hPos = r.text("h_pos");
    m.index = r.optInteger("index");
    m.labels = r.text("labels");
    m.type = r.integer("type");
    m.labelImg = r.text("label_img");
    m.pColor = r.text("p_color");
    m.curSet = r.integer("cur_set");
    m.maxSet = r.integer("max_set");
    m.catInfos = r.text("cat_infos");
    m.score = r.text("score");
    m.name = r.text("name");
    m.views = r.optInteger("views");
    // Sliders are kept as untyped JSON values in an optional list.
    m.sliders = r.optList<JSONAny>("sliders");
    m.vPos = r.optText("v_pos");
    m.isToplam = r.optInteger("is_toplam");
    return m;
}

Datum Datum::decode(const JsonObjectReader &r)
{
    Datum d;
    d.maxSet = r.integer("max_set");
    d.labels = r.text("labels");
    d.id = r.integer("id");
    d.isToplam = r.integer("is_toplam");
    d.labelImg = r.text("label_img");
    d.type = r.integer("type");
    d.hPos = r.text("h_pos");
    d.name = r.text("name");
    d.curSet = r.integer("cur_set");
    return d;
}

size_t qHash(const Datum &d, size_t seed)
{
    // Only id is fed: hashing name too would let two tiles that are equal by id hash apart, which
    // breaks hash containers.
    return (ModelHasher(seed) << d.id).result();
}

SearchInfo SearchInfo::decode(const JsonObjectReader &r)
{
    SearchInfo s;
    s.title = r.text("title");
    s.data = r.list<Datum>("data");
    return s;
}

size_t qHash(const SearchInfo &s, size_t seed)
{
    // The tiles in data are left out for the same reason, since sections compare by title alone.
    return (ModelHasher(seed) << s.title).result();
}

SearchResultItem SearchResultItem::decode(const JsonObjectReader &r)
{
    SearchResultItem s;
    s.id = r.integer("id");
    s.hPos = r.text("h_pos");
    s.labels = r.text("labels");
    s.type = r.integer("type");
    s.labelImg = r.text("label_img");
    s.curSet = r.integer("cur_set");
    s.maxSet = r.integer("max_set");
    s.name = r.text("name");
    return s;
}

size_t qHash(const SearchResultItem &s, size_t seed)
{
    return (ModelHasher(seed) << s.id << s.hPos << s.labels << s.type << s.labelImg << s.curSet << s.maxSet
                              << s.name)
        .result();
}
