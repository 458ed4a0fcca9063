/*
 * Decodes the signed-in user and the membership price and payment records from a JSON reader, one
 * field per reply key. UserData, PriceList and Icon are hashed over every field their defaulted
 * operator== compares, in declaration order, so equal records hash alike. PriceListModel and
 * QrCodeItem are only decoded.
 */
#include "models/UserModels.h"

#include "models/ModelHash.h"

UserData UserData::decode(const JsonObjectReader &r)
{
    UserData u;
    // This key is camel case, unlike the snake-case keys around it.
    u.isVip = r.boolean("isVip");
    u.sex = r.integer("sex");
    u.id = r.integer("id");
    u.mobile = r.text("mobile");
    u.token = r.text("token");
    // An absent vipDay feeds the hash only a false mark, so it hashes apart from a present 0.
    u.vipDay = r.optInteger("vip_day");
    u.name = r.text("name");
    u.rule = r.integer("rule");
    u.avatar = r.text("avatar");
    u.phone = r.text("phone");
    return u;
}

size_t qHash(const UserData &u, size_t seed)
{
    return (ModelHasher(seed) << u.isVip << u.sex << u.id << u.mobile << u.token << u.vipDay << u.name
                              << u.rule << u.avatar << u.phone)
        .result();
}

PriceList PriceList::decode(const JsonObjectReader &r)
{
    PriceList p;
    p.zidong = r.integer("zidong");
    p.expire = r.integer("expire");
    p.originalPrice = r.text("original_price");
    p.id = r.integer("id");
    p.day = r.integer("day");
    p.descText = r.text("desc_text");
    p.price = r.text("price");
    p.text = r.text("text");
    // canPay is read as a text, not as a boolean or a number.
    p.canPay = r.text("can_pay");
    return p;
}

size_t qHash(const PriceList &p, size_t seed)
{
    return (ModelHasher(seed) << p.zidong << p.expire << p.originalPrice << p.id << p.day << p.descText
                              << p.price << p.text << p.canPay)
        .result();
}

Icon Icon::decode(const JsonObjectReader &r)
{
    Icon i;
    i.id = r.integer("id");
    i.name = r.text("name");
    i.icon = r.text("icon");
    i.icon_png = r.text("icon_png");
    return i;
}

size_t qHash(const Icon &i, size_t seed)
{
    return (ModelHasher(seed) << i.id << i.name << i.icon << i.icon_png).result();
}

PriceListModel PriceListModel::decode(const JsonObjectReader &r)
{
    PriceListModel m;
    // Both plan lists decode into the same PriceList record.
    m.zidongPriceList = r.list<PriceList>("zidong_price_list");
    m.defaultTab = r.integer("default_tab");
    m.icons = r.list<Icon>("icons");
    m.priceList = r.list<PriceList>("price_list");
    return m;
}

QrCodeItem QrCodeItem::decode(const JsonObjectReader &r)
{
    QrCodeItem q;
    q.codeURL = r.text("code_url");
    q.outTradeNo = r.optText("out_trade_no");
    // id is read as optional text, like outTradeNo.
    q.id = r.optText("id");
    return q;
}
