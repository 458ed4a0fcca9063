/*
 * Decodes a title's detail page from JSON: the title record with its episode list, related titles,
 * parent item, rating link and play sources. Each nested record is read through its own decode
 * function. Keys that may be missing are read with the opt… readers into std::optional members.
 * Only SetList and Related get hash functions.
 */
#include "models/DetailModels.h"

#include "models/ModelHash.h"

Commit Commit::decode(const JsonObjectReader &r)
{
    Commit c;
    c.enabled = r.boolean("enabled");
    c.count = r.integer("count");
    return c;
}

RecentPlay RecentPlay::decode(const JsonObjectReader &r)
{
    RecentPlay p;
    p.curSEC = r.integer("cur_sec");
    p.setIndex = r.integer("set_index");
    return p;
}

SetList SetList::decode(const JsonObjectReader &r)
{
    SetList s;
    s.et = r.integer("et");
    s.yugao = r.integer("yugao");
    s.requireVip = r.integer("require_vip");
    s.price = r.text("price");
    s.wantSeeCount = r.integer("want_see_count");
    s.vipPrice = r.text("vip_price");
    s.st = r.integer("st");
    s.index = r.integer("index");
    return s;
}

size_t qHash(const SetList &s, size_t seed)
{
    // Hashes the same eight fields that decode reads, in that order.
    return (ModelHasher(seed) << s.et << s.yugao << s.requireVip << s.price << s.wantSeeCount << s.vipPrice
                              << s.st << s.index)
        .result();
}

Related Related::decode(const JsonObjectReader &r)
{
    Related m;
    m.curSet = r.integer("cur_set");
    m.score = r.text("score");
    // Labels is optional here, while a collection's Child reads it as plain text.
    m.labels = r.optText("labels");
    m.id = r.integer("id");
    m.vPos = r.text("v_pos");
    m.isToplam = r.integer("is_toplam");
    m.type = r.integer("type");
    m.name = r.text("name");
    m.maxSet = r.integer("max_set");
    return m;
}

size_t qHash(const Related &m, size_t seed)
{
    // Hashes the nine fields that decode reads; labels goes in as an optional.
    return (ModelHasher(seed) << m.curSet << m.score << m.labels << m.id << m.vPos << m.isToplam << m.type
                              << m.name << m.maxSet)
        .result();
}

ParentItem ParentItem::decode(const JsonObjectReader &r)
{
    ParentItem p;
    p.id = r.integer("id");
    p.banner = r.text("banner");
    return p;
}

MovieRating MovieRating::decode(const JsonObjectReader &r)
{
    MovieRating m;
    m.linkURL = r.text("link_url");
    m.icon = r.text("icon");
    return m;
}

URLInfo URLInfo::decode(const JsonObjectReader &r)
{
    URLInfo u;
    u.isBuy = r.boolean("is_buy");
    u.isDefault = r.integer("is_default");
    u.requireVip = r.integer("require_vip");
    u.price = r.text("price");
    u.sourceDuration = r.integer("source_duration");
    u.vipPrice = r.text("vip_price");
    u.quality = r.text("quality");
    u.name = r.text("name");
    return u;
}

DetailItem DetailItem::decode(const JsonObjectReader &r)
{
    DetailItem d;
    // The music list is kept as raw JSON values, with no record type of its own.
    d.musicList = r.optList<JSONAny>("music_list");
    d.commit = r.optRecord<Commit>("commit");
    d.type = r.integer("type");
    d.id = r.integer("id");
    // The key is a capital "V", read as an optional boolean.
    d.V = r.optBoolean("V");
    d.curSet = r.integer("cur_set");
    d.shareURL = r.text("share_url");
    d.recentPlay = r.optRecord<RecentPlay>("recent_play");
    d.serverTime = r.integer("server_time");
    d.catInfos = r.text("cat_infos");
    d.playTime = r.integer("play_time");
    // The set_list, related and url_info keys are read as plain lists, while the nested commit,
    // recent_play, parent_item and movie_rating records are read as optional.
    d.setList = r.list<SetList>("set_list");
    d.vPos = r.text("v_pos");
    d.buyURL = r.text("buy_url");
    d.maxSet = r.integer("max_set");
    d.related = r.list<Related>("related");
    d.detail = r.text("detail");
    d.wantSeeCount = r.integer("want_see_count");
    d.parentItem = r.optRecord<ParentItem>("parent_item");
    d.score = r.text("score");
    d.isSubscribe = r.boolean("is_subscribe");
    d.isCollect = r.boolean("is_collect");
    d.isYugao = r.integer("is_yugao");
    d.labels = r.optText("labels");
    d.collectionSort = r.integer("collection_sort");
    d.movieRating = r.optRecord<MovieRating>("movie_rating");
    d.name = r.text("name");
    d.hPos = r.text("h_pos");
    d.urlInfo = r.list<URLInfo>("url_info");
    // Here share_img is read as text, while a collection's Info keeps it only as an optional null.
    d.shareImg = r.text("share_img");
    return d;
}
