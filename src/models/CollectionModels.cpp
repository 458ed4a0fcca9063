/*
 * Reads a collection and its comments from JSON through JsonObjectReader, one key per field. A
 * collection reads its info record, then its list of members. A comment reads its answers as
 * comments again, so replies nest as deep as the JSON does. Fields read with the opt… readers land
 * in std::optional members. Child and CommentItem also get hashes that match their defaulted
 * equality.
 */
#include "models/CollectionModels.h"

#include "models/ModelHash.h"

Info Info::decode(const JsonObjectReader &r)
{
    Info i;
    i.detail = r.text("detail");
    i.hPos = r.text("h_pos");
    i.id = r.integer("id");
    i.isCollect = r.boolean("is_collect");
    i.textPNG = r.text("text_png");
    i.parent = r.integer("parent");
    i.vPos = r.text("v_pos");
    i.type = r.integer("type");
    i.maxSet = r.integer("max_set");
    i.curSet = r.integer("cur_set");
    i.shareImg = r.optional<JSONNull>("share_img");
    i.isToplam = r.integer("is_toplam");
    i.score = r.text("score");
    i.name = r.text("name");
    return i;
}

Child Child::decode(const JsonObjectReader &r)
{
    Child c;
    c.curSet = r.integer("cur_set");
    c.score = r.text("score");
    c.labels = r.text("labels");
    c.id = r.integer("id");
    c.vPos = r.text("v_pos");
    c.isToplam = r.integer("is_toplam");
    c.labelImg = r.text("label_img");
    c.type = r.integer("type");
    c.name = r.text("name");
    c.maxSet = r.integer("max_set");
    c.collectionSort = r.integer("collection_sort");
    return c;
}

size_t qHash(const Child &c, size_t seed)
{
    // All eleven fields are fed to the hasher in one fixed order, so Childs that compare equal
    // hash alike. A field added to the struct joins the defaulted == at once, but joins the hash
    // only when it is listed here.
    return (ModelHasher(seed) << c.curSet << c.score << c.labels << c.id << c.vPos << c.isToplam << c.labelImg
                              << c.type << c.name << c.maxSet << c.collectionSort)
        .result();
}

ToplamDetail ToplamDetail::decode(const JsonObjectReader &r)
{
    ToplamDetail t;
    // Both keys are read without the opt… form, unlike several of CommentItem's.
    t.info = r.record<Info>("info");
    t.child = r.list<Child>("child");
    return t;
}

CommentItem CommentItem::decode(const JsonObjectReader &r)
{
    CommentItem c;
    c.id = r.integer("id");
    c.mid = r.integer("mid");
    c.uid = r.integer("uid");
    c.name = r.text("name");
    c.time = r.text("time");
    c.isLike = r.boolean("is_like");
    c.type = r.optText("type");
    c.isVip = r.integer("is_vip");
    c.avatar = r.text("avatar");
    c.childs = r.optList<CommentItem>("childs");
    c.replayCount = r.optInteger("replay_count");
    c.zan = r.integer("zan");
    c.status = r.integer("status");
    c.content = r.text("content");
    c.si = r.optInteger("si");
    c.curTime = r.optInteger("cur_time");
    return c;
}

size_t qHash(const CommentItem &c, size_t seed)
{
    // The hash covers all sixteen fields, the answers list included, so two comments with equal
    // fields but different answers are kept apart.
    return (ModelHasher(seed) << c.id << c.mid << c.uid << c.name << c.time << c.isLike << c.type << c.isVip
                              << c.avatar << c.childs << c.replayCount << c.zan << c.status << c.content
                              << c.si << c.curTime)
        .result();
}
