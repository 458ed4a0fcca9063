#pragma once

#include "models/JsonReader.h"

#include <QList>
#include <QString>
#include <optional>

// The signed-in user and the membership purchase records.

// The signed-in user, from sign-in and refresh replies and from the stored copy.
struct UserData
{
    bool isVip = false;
    qint64 sex = 0;
    qint64 id = 0;
    QString mobile;
    QString token;
    std::optional<qint64> vipDay; // "vip_day"
    QString name;
    qint64 rule = 0;
    QString avatar;
    QString phone;

    static UserData decode(const JsonObjectReader &r);
    friend bool operator==(const UserData &, const UserData &) = default;
};
size_t qHash(const UserData &user, size_t seed = 0);

// One membership plan. Prices are texts, shown as they come.
struct PriceList
{
    qint64 zidong = 0;
    qint64 expire = 0;
    QString originalPrice; // "original_price"
    qint64 id = 0;
    qint64 day = 0;
    QString descText; // "desc_text"
    QString price;
    QString text;
    QString canPay; // "can_pay"

    static PriceList decode(const JsonObjectReader &r);
    friend bool operator==(const PriceList &, const PriceList &) = default;
};
size_t qHash(const PriceList &plan, size_t seed = 0);

// One membership benefit.
struct Icon
{
    qint64 id = 0;
    QString name;
    QString icon;
    QString icon_png;

    static Icon decode(const JsonObjectReader &r);
    friend bool operator==(const Icon &, const Icon &) = default;
};
size_t qHash(const Icon &icon, size_t seed = 0);

// The membership price list.
struct PriceListModel
{
    QList<PriceList> zidongPriceList; // "zidong_price_list"
    qint64 defaultTab = 0;            // "default_tab"
    QList<Icon> icons;
    QList<PriceList> priceList; // "price_list"

    static PriceListModel decode(const JsonObjectReader &r);
};

// The payment QR reply.
struct QrCodeItem
{
    QString codeURL;                   // "code_url", URL-safe Base64
    std::optional<QString> outTradeNo; // "out_trade_no"
    std::optional<QString> id;         // a text, not a number

    static QrCodeItem decode(const JsonObjectReader &r);
};
