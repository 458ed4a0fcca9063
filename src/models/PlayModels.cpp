/*
 * Decodes an episode's quality records from a JSON reader, one field per reply key. It hashes
 * Current over all thirteen of its fields in declaration order, so two qualities equal under the
 * defaulted operator== hash alike and a quality can key a Qt hash container.
 */
#include "models/PlayModels.h"

#include "models/ModelHash.h"

Current Current::decode(const JsonObjectReader &r)
{
    Current c;
    c.et = r.integer("et");
    c.quality = r.text("quality");
    c.sourceDuration = r.integer("source_duration");
    c.st = r.integer("st");
    c.price = r.text("price");
    c.vipPrice = r.text("vip_price");
    c.isBuy = r.boolean("is_buy");
    c.requireVip = r.integer("require_vip");
    c.projectionDefault = r.integer("projection_default");
    c.isDefault = r.integer("is_default");
    c.watchDefault = r.integer("watch_default");
    c.name = r.text("name");
    c.codec = r.text("codec");
    return c;
}

size_t qHash(const Current &c, size_t seed)
{
    // A field of Current left out of this chain would still let equal values hash alike, but
    // values that differ only in that field would collide.
    return (ModelHasher(seed) << c.et << c.quality << c.sourceDuration << c.st << c.price << c.vipPrice
                              << c.isBuy << c.requireVip << c.projectionDefault << c.isDefault
                              << c.watchDefault << c.name << c.codec)
        .result();
}

UrlInfoModel UrlInfoModel::decode(const JsonObjectReader &r)
{
    UrlInfoModel m;
    m.currentIndex = r.integer("current_index");
    m.urlInfo = r.list<Current>("url_info");
    // The selected quality is decoded as a record of its own, apart from the urlInfo list.
    m.current = r.record<Current>("current");
    // V is read as an optional boolean, so a reply without it is not taken as false.
    m.V = r.optBoolean("V");
    m.sourceType = r.integer("source_type");
    return m;
}
