/*
 * Serves membership purchase for the fake service. A fixed price table becomes the price-list
 * reply, and the pay-code endpoint turns a chosen price into an Order kept in m_orders under its
 * order number (one-time) or record id (auto-renew). An order's state moves only through markPaid,
 * called by the auto-pay timer or directly, and through the poll endpoints: checkOrder reports a
 * one-time order, checkQianYue a signed agreement, and checkPayingOrder finishes an agreement's
 * first payment. makeMember adds the order's days to the user record the server keeps. The
 * instance is found as the server's direct QObject child, so of() returns null until install has
 * run.
 */
#include "VipCatalogue.h"

#include "DevServer.h"

#include <QJsonArray>
#include <QTimer>

namespace {

// One row of the price table. The id is also the price id that clients send to makePayQr, and
// zidong sorts the row into the auto-renew list. The strings stay raw char pointers and are
// converted only when a reply is built: price and original as Latin-1, text and desc as UTF-8.
struct Price
{
    qint64 id;
    bool zidong;
    // Length in days. The reply also derives "expire" from it in seconds, so 31 days gives
    // 2678400.
    qint64 day;
    const char *price;
    const char *original;
    const char *text;
    const char *desc;
};

// One-time prices, then auto-renewing ones; the last of those is the refused one.
const Price kPrices[] = {
    {11, false, 31, "25", "30", "بىر ئايلىق ئەزا", "31 كۈن ئىچىدە بارلىق ئالى ئەزا مەزمۇنلىرىنى كۆرەلەيسىز"},
    {12, false, 93, "68", "90", "پەسىللىك ئەزا", "93 كۈن ئىچىدە بارلىق ئالى ئەزا مەزمۇنلىرىنى كۆرەلەيسىز"},
    {13, false, 366, "238", "360", "يىللىق ئەزا", "366 كۈن ئىچىدە بارلىق ئالى ئەزا مەزمۇنلىرىنى كۆرەلەيسىز\nئەڭ تېجەشلىك تاللاش"},
    {21, true, 31, "19", "30", "ئاپتوماتىك ئايلىق", "ھەر ئايدا ئاپتوماتىك ھەق تۆلىنىدۇ، خالىغان ۋاقىتتا توختىتالايسىز"},
    {22, true, 93, "58", "90", "ئاپتوماتىك پەسىللىك", "ھەر پەسىلدە ئاپتوماتىك ھەق تۆلىنىدۇ"},
    {VipCatalogue::kRefusedPrice, true, 366, "218", "360", "ئاپتوماتىك يىللىق", "ھەر يىلى ئاپتوماتىك ھەق تۆلىنىدۇ"},
};

// Rights shown as icons on the price page. Each right's 1-based position becomes its icon id and
// picks its image path.
const char *const kRights[] = {
    "ئالى ئەزا فىلىملىرى", "ئېلانسىز كۆرۈش", "يۇقىرى سۈپەت", "بالدۇر كۆرۈش", "كۆپ ئۈسكۈنە",
    "تىياتىرلار", "كارتونلار", "پروگراممىلار", "ئالاھىدە بەلگە",
};

// Linear scan of the six-row table. An id that is not listed gives null, which makePayQr answers
// as not found.
const Price *priceById(qint64 id)
{
    for (const Price &p : kPrices) {
        if (p.id == id)
            return &p;
    }
    return nullptr;
}

// can_pay is always the string "1", while zidong is the number 1 or 0 and expire is day times
// 86400.
QJsonObject priceJson(const Price &p)
{
    return QJsonObject{
        {QStringLiteral("zidong"), p.zidong ? 1 : 0},
        {QStringLiteral("expire"), p.day * 86400},
        {QStringLiteral("original_price"), QString::fromLatin1(p.original)},
        {QStringLiteral("id"), p.id},
        {QStringLiteral("day"), p.day},
        {QStringLiteral("desc_text"), QString::fromUtf8(p.desc)},
        {QStringLiteral("price"), QString::fromLatin1(p.price)},
        {QStringLiteral("text"), QString::fromUtf8(p.text)},
        {QStringLiteral("can_pay"), QStringLiteral("1")},
    };
}

// The UTF-8 bytes in the URL-safe Base64 alphabet with the trailing "=" dropped. makePayQr sends
// the payment address this way as code_url.
QString base64Url(const QString &text)
{
    return QString::fromLatin1(
        text.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

// Parented to the server, so Qt deletes it with the server and of() can find it among the server's
// children.
VipCatalogue::VipCatalogue(DevServer &server) : QObject(&server), m_server(server) {}

// Repeated calls install nothing more: the routes go in only while no catalogue is yet a direct
// child of the server.
void VipCatalogue::install(DevServer &server)
{
    if (!of(server))
        (new VipCatalogue(server))->installRoutes();
}

// Searches only direct children, so a VipCatalogue parented further down is not returned.
VipCatalogue *VipCatalogue::of(DevServer &server)
{
    return server.findChild<VipCatalogue *>(QString(), Qt::FindDirectChildrenOnly);
}

// Splits the table into the one-time list and the auto-renew list, each keeping table order. icon
// and icon_png carry the same path.
QJsonObject VipCatalogue::priceListData() const
{
    QJsonArray once;
    QJsonArray renewing;
    for (const Price &p : kPrices)
        (p.zidong ? renewing : once).append(priceJson(p));
    QJsonArray icons;
    // Starts at 0 and is raised before use, so the first right gets id 1 and the path ending in
    // 1.png.
    int n = 0;
    for (const char *name : kRights) {
        ++n;
        icons.append(QJsonObject{{QStringLiteral("id"), n},
                                 {QStringLiteral("name"), QString::fromUtf8(name)},
                                 {QStringLiteral("icon"), QStringLiteral("/cdn/filter/%1.png").arg(n)},
                                 {QStringLiteral("icon_png"), QStringLiteral("/cdn/filter/%1.png").arg(n)}});
    }
    // default_tab is 1 unless setDefaultTab changed it.
    return QJsonObject{{QStringLiteral("zidong_price_list"), renewing},
                       {QStringLiteral("default_tab"), m_defaultTab},
                       {QStringLiteral("icons"), icons},
                       {QStringLiteral("price_list"), once}};
}

// Returns a copy of the stored order, so callers cannot change m_orders through it.
std::optional<VipCatalogue::Order> VipCatalogue::order(const QString &key) const
{
    const auto it = m_orders.constFind(key);
    if (it == m_orders.cend())
        return std::nullopt;
    return *it;
}

// Looks up the key that the latest makePayQr call saved.
std::optional<VipCatalogue::Order> VipCatalogue::lastOrder() const
{
    return order(m_last);
}

// Auto-renew orders are keyed by record id and one-time orders by out_trade_no. The two cannot
// collide, because record ids are plain numbers and order numbers start with "VIP".
QString VipCatalogue::keyOf(const Order &order) const
{
    return order.zidong ? order.recordId : order.outTradeNo;
}

// Copies isVip and vip_day from the record the server keeps for the token, overwriting what the
// new record brought. A token the server does not know leaves record unchanged.
QJsonObject VipCatalogue::withKeptMembership(const DevServer &server, QJsonObject record)
{
    const auto kept = server.user(record.value(QStringLiteral("token")).toString());
    if (!kept)
        return record;
    for (const QString &key : {QStringLiteral("isVip"), QStringLiteral("vip_day")})
        record.insert(key, kept->value(key));
    return record;
}

// Days add to what is left: buying 31 days with 10 left gives vip_day 41. The user record is read,
// changed and written back with setUser. An order whose token the server no longer knows, for
// example after the account was deleted, makes no one a member.
void VipCatalogue::makeMember(const Order &order)
{
    auto user = m_server.user(order.token);
    if (!user)
        return;
    // A missing or non-integer vip_day counts as 0.
    const qint64 left = user->value(QStringLiteral("vip_day")).toInteger(0);
    // The two fields withKeptMembership carries over a sign-in.
    user->insert(QStringLiteral("isVip"), true);
    user->insert(QStringLiteral("vip_day"), left + order.day);
    m_server.setUser(order.token, *user);
}

// Returns false for an unknown key or an order already paid. A second call, such as the auto-pay
// timer firing after a manual payment, therefore changes nothing.
bool VipCatalogue::markPaid(const QString &key)
{
    auto it = m_orders.find(key);
    if (it == m_orders.end() || it->paid)
        return false;
    it->paid = true;
    // An agreement only becomes paying here, and its membership waits for checkPayingOrder. A
    // one-time order makes its user a member at once.
    if (it->zidong)
        it->paying = true; // the member comes with the first payment
    else
        makeMember(*it);
    return true;
}

// The route lambdas capture server by reference and this. Both live as long as the server, since
// the catalogue is the server's child.
void VipCatalogue::installRoutes()
{
    DevServer &server = m_server;
    const auto tokenOf = [](const DevServer::Request &r) { return QString::fromUtf8(r.header("token")); };
    // The same 401 answer that every route gives when the token names no signed-in user.
    const auto signedOut = [&server] {
        return server.reply(QJsonValue(), false, 401, QStringLiteral("كىرىش ۋاقتى ئۆتتى، قايتا كىرىڭ"));
    };
    // Code 0 with a message, for requests the service declines.
    const auto refused = [&server](const QString &msg) { return server.reply(QJsonValue(), false, 0, msg); };

    server.handle(QStringLiteral("/tvapi/index/vipPriceListV2"),
                  [this, &server](const DevServer::Request &) { return server.reply(priceListData(), false); });

    // The id must parse as a number, name a listed price, and come with type=vip; otherwise the
    // reply is not found.
    server.handle(QStringLiteral("/tvapi/usercontroller/makePayQr"),
                  [this, &server, tokenOf, signedOut, refused](const DevServer::Request &r) {
                      const QString token = tokenOf(r);
                      if (!server.user(token))
                          return signedOut();
                      bool ok = false;
                      const Price *p = priceById(r.query.queryItemValue(QStringLiteral("id")).toLongLong(&ok));
                      if (!ok || !p || r.query.queryItemValue(QStringLiteral("type")) != QLatin1String("vip"))
                          return refused(QStringLiteral("باھا تېپىلمىدى"));
                      // kRefusedPrice is in the table, so it passes the lookup above and then gets
                      // code 4 without creating an order.
                      if (p->id == kRefusedPrice)
                          return server.reply(QJsonValue(), false, 4, QStringLiteral("كېلىشىم بار"));
                      Order o;
                      o.token = token;
                      o.priceId = p->id;
                      o.day = p->day;
                      o.zidong = p->zidong;
                      // m_next counts orders made, starting at 1, and numbers both kinds. The
                      // third order gets record id 700003, or for price 11 the order number
                      // VIP11900003.
                      const int n = ++m_next;
                      QJsonObject data;
                      if (o.zidong) {
                          o.recordId = QStringLiteral("%1").arg(700000 + n);
                          o.payAddress = QStringLiteral("https://pay.tovrin.example/papay/entrust?record=%1").arg(o.recordId);
                          data.insert(QStringLiteral("id"), o.recordId);
                      } else {
                          o.outTradeNo = QStringLiteral("VIP%1%2").arg(p->id).arg(900000 + n);
                          o.payAddress = QStringLiteral("weixin://wxpay/bizpayurl?pr=%1").arg(o.outTradeNo);
                          data.insert(QStringLiteral("out_trade_no"), o.outTradeNo);
                      }
                      // The QR code's content is sent Base64url-encoded rather than as the plain
                      // address.
                      data.insert(QStringLiteral("code_url"), base64Url(o.payAddress));
                      const QString key = keyOf(o);
                      m_orders.insert(key, o);
                      m_last = key;
                      // The timer is parented to this catalogue, so it cannot fire once the
                      // catalogue is gone. markPaid then treats the key like a manual payment.
                      if (m_autoPayMs > 0)
                          QTimer::singleShot(m_autoPayMs, this, [this, key] { markPaid(key); });
                      return server.reply(data, false);
                  });

    // An order is answered only to the user it belongs to.
    const auto ownOrder = [this](const QString &key, const QString &token) -> Order * {
        // Returns a pointer into m_orders, valid only until the hash changes. A key belonging to
        // another user is answered as if the order did not exist.
        auto it = m_orders.find(key);
        return it != m_orders.end() && it->token == token ? &*it : nullptr;
    };

    // Only one-time orders are answered here: an agreement key is refused even when it belongs to
    // the caller.
    server.handle(QStringLiteral("/tvapi/UserController/checkOrder"),
                  [&server, tokenOf, signedOut, refused, ownOrder](const DevServer::Request &r) {
                      const QString token = tokenOf(r);
                      if (!server.user(token))
                          return signedOut();
                      const Order *o = ownOrder(r.query.queryItemValue(QStringLiteral("out_trade_no")), token);
                      if (!o || o->zidong)
                          return refused(QStringLiteral("زاكاز تېپىلمىدى"));
                      return server.reply(QJsonObject{{QStringLiteral("order_paid"), o->paid}}, false);
                  });

    // An agreement that is not yet marked paid is refused with its own message, not reported as
    // unsigned.
    server.handle(QStringLiteral("/api/UserCenter/checkQianYue"),
                  [&server, tokenOf, signedOut, refused, ownOrder](const DevServer::Request &r) {
                      const QString token = tokenOf(r);
                      if (!server.user(token))
                          return signedOut();
                      const Order *o = ownOrder(r.query.queryItemValue(QStringLiteral("recordId")), token);
                      if (!o || !o->zidong)
                          return refused(QStringLiteral("كېلىشىم تېپىلمىدى"));
                      if (!o->paid)
                          return refused(QStringLiteral("تېخى ئىمزا قويۇلمىدى"));
                      return server.reply(QJsonObject{{QStringLiteral("signed"), true}}, false);
                  });

    // A signed agreement's first payment is reported under way once, then done, which
    // makes the user a member.
    server.handle(QStringLiteral("/api/UserCenter/checkPayingOrder"),
                  [this, &server, tokenOf, signedOut](const DevServer::Request &r) {
                      const QString token = tokenOf(r);
                      if (!server.user(token))
                          return signedOut();
                      // At most one order is finished per call: the first paying order met in hash
                      // order is cleared and makes its user a member. Any further paying order of
                      // the same user stays paying and is finished by a later call.
                      bool paying = false;
                      for (Order &o : m_orders) {
                          if (o.token != token || !o.paying)
                              continue;
                          if (!paying) {
                              paying = true;
                              o.paying = false;
                              makeMember(o);
                          }
                      }
                      return server.reply(QJsonObject{{QStringLiteral("has_paying_order"), paying}}, false);
                  });
}
