#pragma once

#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <optional>

class DevServer;

// Membership purchase on the fake service: the price lists, payment orders with their
// payment addresses, auto-renew agreements, and the members that paying makes. Orders
// belong to the user whose token asked for them; only that user can poll them.
class VipCatalogue : public QObject
{
    Q_OBJECT
public:
    // An auto-renewing price for which the service answers "agreement exists" (code 4).
    static constexpr qint64 kRefusedPrice = 23;

    struct Order
    {
        QString token;      // the user who asked for it
        qint64 priceId = 0;
        qint64 day = 0;
        bool zidong = false;
        QString outTradeNo; // one-time orders
        QString recordId;   // auto-renew agreements
        QString payAddress; // what the QR code carries
        bool paid = false;   // one-time: paid; auto-renew: agreement signed
        bool paying = false; // auto-renew: the first payment is still under way
    };

    // Installs the endpoints; the catalogue lives as long as the server.
    static void install(DevServer &server);
    // The catalogue installed on server, or null.
    static VipCatalogue *of(DevServer &server);

    // The "data" of "/tvapi/index/vipPriceListV2".
    QJsonObject priceListData() const;
    // Which tab the price list asks the page to open with (the service's rule: 0 is the
    // auto-renew tab).
    void setDefaultTab(qint64 tab) { m_defaultTab = tab; }

    // Orders by order number or agreement record id; the last one made.
    std::optional<Order> order(const QString &key) const;
    std::optional<Order> lastOrder() const;
    int orderCount() const { return int(m_orders.size()); }

    // The person paid: a one-time order is paid (its user becomes a member); an
    // auto-renew agreement is signed and its first payment starts, to finish at the
    // first check of paying orders after it. False for an unknown order.
    bool markPaid(const QString &key);
    // The demo pays every new order by itself after this many milliseconds; 0: never.
    void setAutoPayMs(int ms) { m_autoPayMs = ms; }

    // record as a sign-in registers it: with the membership the server already keeps for
    // its token. Paying makes the account a member, not the session, so signing out and in
    // again keeps it, as the account's favourites and history are kept.
    static QJsonObject withKeptMembership(const DevServer &server, QJsonObject record);

private:
    explicit VipCatalogue(DevServer &server);
    void installRoutes();
    QString keyOf(const Order &order) const;
    void makeMember(const Order &order);

    DevServer &m_server;
    qint64 m_defaultTab = 1;
    int m_autoPayMs = 0;
    int m_next = 0;
    QString m_last;
    QHash<QString, Order> m_orders; // by out_trade_no or record id
};
