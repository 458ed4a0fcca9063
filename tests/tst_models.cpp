// The strict decoder: kinds, boxes, error lines, and the user, payment and home records.
#include "app/Log.h"
#include "fixtures/ModelFixtures.h"
#include "models/HomeModels.h"
#include "models/UserModels.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTest>
#include <functional>

namespace {

// The fixtures and several test strings are narrow literals that hold UTF-8 Uyghur text, so they
// must be read as UTF-8 to keep those characters.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

// Decodes `json` as the named target; returns whether it decoded.
bool decodeAs(const QString &target, const QString &json)
{
    // Built once; each entry decodes as one model type and keeps only whether decoding worked,
    // which lets one data table cover every type. A target name missing from this table gives an
    // empty std::function, so every data row must use one of these names.
    static const QHash<QString, std::function<bool(const QString &)>> targets = {
        {"user", [](const QString &t) { return toModel<UserData>(t).has_value(); }},
        {"users", [](const QString &t) { return toModelList<UserData>(t).has_value(); }},
        {"rows", [](const QString &t) { return toModelList<HomeItem>(t).has_value(); }},
        {"row", [](const QString &t) { return toModel<HomeItem>(t).has_value(); }},
        {"tile", [](const QString &t) { return toModel<ChildItem>(t).has_value(); }},
        {"extra", [](const QString &t) { return toModel<Extra>(t).has_value(); }},
        {"qr", [](const QString &t) { return toModel<QrCodeItem>(t).has_value(); }},
        {"prices", [](const QString &t) { return toModel<PriceListModel>(t).has_value(); }},
        {"tabs", [](const QString &t) { return toModelList<TabItem>(t).has_value(); }},
    };
    return targets.value(target)(json);
}

// Gives a home row with every member it needs, set to minimal values. members is inserted before
// the closing brace, so it must start with a comma, as in row(",\"extra\":null"); a null QString
// gives a row with no data and no extra.
QString row(const QString &members)
{
    return QStringLiteral(R"({"name":"n","more_url":"m","ui_type":1,"src":"s","data_limit":1,"sort":1,)"
                          R"("more_params":"","id":1,"no_child":0,"data_params":"","open_type":0,)"
                          R"("data_type":"","data_method":"")") +
           members + QLatin1Char('}');
}

// Starts from the kUser fixture. A null value (QString(), not "") removes the member. Any other
// value is read as a JSON literal: wrapping it in [] lets QJsonDocument parse bare values such as
// 1.5, null or "\"1\"", and at(0) takes that value back out.
QString user(const QString &member, const QString &value)
{
    QJsonObject object = jsonTextToDict(utf8(kUser));
    if (value.isNull())
        object.remove(member);
    else
        object.insert(member, QJsonDocument::fromJson("[" + value.toUtf8() + "]").array().at(0));
    // Written back compactly, so the text changes only in the member that was edited.
    return dictToJsonText(object);
}

} // namespace

class TestModels : public QObject
{
    Q_OBJECT
private slots:
    // Every test starts from a fresh application state, so log lines from an earlier test cannot
    // leak into a LogCapture here.
    void init() { TestSupport::resetAppState(); }

    // The kinds table and the failure line: any fault gives absent and exactly one line
    // naming the kind and the path to the failing value.
    void decodingRules_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("json");
        // Compared as a prefix of the log line, so a row can give only the start of the message; a
        // null QString is empty and means the row must decode.
        QTest::addColumn<QString>("error"); // expected line after "to model err : "; empty: decodes

        const QString ok;
        QTest::newRow("unknown members ignored") << "user" << utf8(kUser) << ok;
        // This row checks the full message: the kind of fault, the path, what was expected and
        // what was found.
        QTest::newRow("integer as text") << "user" << user("sex", "\"1\"")
                                         << R"(typeMismatch at "sex": Expected integer but found a text)";
        QTest::newRow("integer as fraction") << "user" << user("sex", "1.5") << R"(typeMismatch at "sex")";
        // A number with a zero fraction is accepted as an integer, while 1.5 above is refused.
        QTest::newRow("integer with zero fraction") << "user" << user("sex", "1.0") << ok;
        // 2^63 is one past the largest qint64, so it is refused; the next two rows show both ends
        // of the range are accepted.
        QTest::newRow("integer beyond 64 bits")
            << "user" << user("id", "9223372036854775808") << R"(typeMismatch at "id")";
        QTest::newRow("largest 64-bit integer") << "user" << user("id", "9223372036854775807") << ok;
        QTest::newRow("smallest 64-bit integer") << "user" << user("id", "-9223372036854775808") << ok;
        // Booleans are strict: 1 and "true" do not count as true.
        QTest::newRow("boolean as 1") << "user" << user("isVip", "1")
                                      << R"(typeMismatch at "isVip": Expected boolean but found a number)";
        QTest::newRow("boolean as text")
            << "user" << user("isVip", "\"true\"") << R"(typeMismatch at "isVip")";
        // A required member set to null is valueNotFound, while a required member that is absent
        // is keyNotFound.
        QTest::newRow("required null") << "user" << user("name", "null")
                                       << R"(valueNotFound at "name": Expected text value but found null)";
        QTest::newRow("required missing")
            << "user" << user("phone", QString())
            << R"(keyNotFound at "phone": No value associated with key "phone")";
        // The snake-case spelling is_vip does not fill isVip, so the member still counts as
        // missing.
        QTest::newRow("key case matters")
            << "user" << user("isVip", QString()).replace("}", ",\"is_vip\":true}")
            << R"(keyNotFound at "isVip")";
        // An optional member accepts null or absence, but a value of the wrong kind, such as the
        // text "30", still fails.
        QTest::newRow("optional null") << "user" << user("vip_day", "null") << ok;
        QTest::newRow("optional missing") << "user" << user("vip_day", QString()) << ok;
        QTest::newRow("optional of wrong kind")
            << "user" << user("vip_day", "\"30\"") << R"(typeMismatch at "vip_day")";
        QTest::newRow("text as number") << "user" << user("name", "5") << R"(typeMismatch at "name")";
        // The JSON has two faults, a text in "sex" and a renamed "phone", but only the sex fault
        // is reported, in one line: decoding stops at the first failing key in the model's own key
        // order.
        QTest::newRow("first failing key in table order")
            << "user" << user("sex", "\"x\"").replace("\"phone\"", "\"phone_\"")
            << R"(typeMismatch at "sex")";

        // An optional nested record may be null or absent, but a list or text in its place fails.
        QTest::newRow("optional record as list")
            << "row" << row(R"(,"extra":[])")
            << R"(typeMismatch at "extra": Expected object but found a list)";
        QTest::newRow("optional record as text")
            << "row" << row(R"(,"extra":"")") << R"(typeMismatch at "extra")";
        QTest::newRow("optional record null") << "row" << row(R"(,"extra":null)") << ok;
        QTest::newRow("optional list as object")
            << "row" << row(R"(,"data":{})") << R"(typeMismatch at "data")";

        // A tile's extra decodes only as JSONNull: null is accepted, and any other value, even {},
        // [], 0 or "", fails with "Wrong type for JSONNull".
        QTest::newRow("tile extra null") << "tile"
                                         << R"({"id":1,"name":"a","extra":null})" << ok;
        QTest::newRow("tile extra object") << "tile"
                                           << R"({"id":1,"name":"a","extra":{}})"
                                           << R"(typeMismatch at "extra": Wrong type for JSONNull)";
        QTest::newRow("tile extra list") << "tile"
                                         << R"({"id":1,"name":"a","extra":[]})"
                                         << R"(typeMismatch at "extra": Wrong type for JSONNull)";
        QTest::newRow("tile extra zero") << "tile"
                                         << R"({"id":1,"name":"a","extra":0})"
                                         << R"(typeMismatch at "extra": Wrong type for JSONNull)";
        QTest::newRow("tile extra empty text") << "tile"
                                               << R"({"id":1,"name":"a","extra":""})"
                                               << R"(typeMismatch at "extra": Wrong type for JSONNull)";
        // One bad tile fails the whole page. The path goes list index, member, list index, member:
        // "[0].data[1].extra".
        QTest::newRow("bad tile fails the page")
            << "rows"
            << "[" + row(R"(,"data":[{"id":1,"name":"a"},{"id":2,"name":"b","extra":{}}])") + "]"
            << R"(typeMismatch at "[0].data[1].extra": Wrong type for JSONNull)";

        // The type union accepts an integer or a text, and null leaves it absent; true, 1.5 and a
        // list are refused.
        QTest::newRow("union integer") << "extra"
                                       << R"({"type":5})" << ok;
        QTest::newRow("union text") << "extra"
                                    << R"({"type":"5"})" << ok;
        QTest::newRow("union null") << "extra"
                                    << R"({"type":null})" << ok;
        QTest::newRow("union true") << "extra"
                                    << R"({"type":true})"
                                    << R"(typeMismatch at "type": Wrong type for TypeUnion)";
        QTest::newRow("union fraction") << "extra"
                                        << R"({"type":1.5})"
                                        << R"(typeMismatch at "type": Wrong type for TypeUnion)";
        QTest::newRow("union list") << "extra"
                                    << R"({"type":[5]})"
                                    << R"(typeMismatch at "type": Wrong type for TypeUnion)";

        // A fault inside a list element gets a path that starts with its index, "[1].token"; a
        // null element fails at "[1]" itself, as valueNotFound.
        QTest::newRow("last element lacks a key") << "users"
                                                  << "[" + utf8(kUser) + "," + user("token", QString()) + "]"
                                                  << R"(keyNotFound at "[1].token")";
        QTest::newRow("null element") << "users"
                                      << "[" + utf8(kUser) + ",null]"
                                      << R"(valueNotFound at "[1]")";
        // An empty list decodes to an empty result without any error.
        QTest::newRow("empty list") << "users"
                                    << "[]" << ok;
        // A top-level value of the wrong kind is reported at "<root>", and this includes a bare
        // null.
        QTest::newRow("record from a list")
            << "user"
            << "[" + utf8(kUser) + "]"
            << R"(typeMismatch at "<root>": Expected object but found a list)";
        QTest::newRow("list from a record")
            << "users" << utf8(kUser) << R"(typeMismatch at "<root>": Expected list but found an object)";
        QTest::newRow("bare value") << "user"
                                    << "5"
                                    << R"(typeMismatch at "<root>")";
        QTest::newRow("bare null") << "user"
                                   << "null"
                                   << R"(typeMismatch at "<root>")";
        // Empty text and text that is not JSON fail before any type check, so they are
        // dataCorrupted and not typeMismatch.
        QTest::newRow("empty text") << "user"
                                    << ""
                                    << R"(dataCorrupted at "<root>")";
        QTest::newRow("not JSON") << "user"
                                  << "{\"isVip\": tru"
                                  << R"(dataCorrupted at "<root>")";
        // 2000 nested lists fail as dataCorrupted at the root, the same way text that is not JSON
        // does.
        QTest::newRow("deep nesting")
            << "row" << QString(2000, '[') + QString(2000, ']') << R"(dataCorrupted at "<root>")";
    }
    void decodingRules()
    {
        QFETCH(QString, target);
        QFETCH(QString, json);
        QFETCH(QString, error);
        LogCapture log;
        const bool decoded = decodeAs(target, json);
        if (error.isEmpty()) {
            QVERIFY2(decoded, qPrintable(log.lines().join('\n')));
            // Successful decoding must log nothing.
            QCOMPARE(log.lines().size(), 0);
            return;
        }
        QVERIFY(!decoded);
        // Each failure logs exactly one line, no more.
        QCOMPARE(log.lines().size(), 1);
        const QString expected = QStringLiteral("to model err : ") + error;
        QVERIFY2(log.lines().first().startsWith(expected), qPrintable(log.lines().first()));
    }

    void typeUnion()
    {
        // The union keeps the kind it was given: 5 is an integer and "5" is a string. Null and a
        // missing key both leave type absent, so the two cannot be told apart afterwards.
        const auto integer = toModel<Extra>(R"({"type":5})");
        QVERIFY(integer && integer->type && integer->type->isInteger());
        QCOMPARE(integer->type->integer(), 5);
        const auto text = toModel<Extra>(R"({"type":"5"})");
        QVERIFY(text && text->type && text->type->isString());
        QCOMPARE(text->type->string(), QStringLiteral("5"));
        const auto null = toModel<Extra>(R"({"type":null})");
        QVERIFY(null && !null->type);
        const auto missing = toModel<Extra>(R"({})");
        QVERIFY(missing && !missing->type);
    }

    void jsonAny()
    {
        const JsonPath root;
        const QJsonArray mixed =
            QJsonDocument::fromJson(R"([1, "a", true, null, 2.5, {"k": []}, 3.0])").array();
        // Converts the list one element at a time, keeping the kind of each element.
        const JSONAny any = JSONAny::fromJson(mixed, root);
        QVERIFY(any.isList());
        const JSONAny::List list = any.toList();
        QCOMPARE(list.size(), 7);
        QVERIFY(list[0].isInteger());
        QCOMPARE(list[0].toInteger(), 1);
        QVERIFY(list[1].isString());
        QCOMPARE(list[1].toString(), QStringLiteral("a"));
        QVERIFY(list[2].isBool());
        QCOMPARE(list[2].toBool(), true);
        QVERIFY(list[3].isNull());
        QVERIFY(list[4].isDouble());
        // 2.5 stays a double, whereas 3.0 at index 6 becomes an integer.
        QCOMPARE(list[4].toDouble(), 2.5);
        QVERIFY(list[5].isMap());
        QCOMPARE(list[5].toMap().keys(), QStringList{"k"});
        QVERIFY(list[5].toMap().value("k").isList());
        QVERIFY(list[5].toMap().value("k").toList().isEmpty());
        QVERIFY(list[6].isInteger()); // a whole number stays an integer

        // An empty object still converts to a map, just an empty one.
        QVERIFY(JSONAny::fromJson(QJsonObject(), root).isMap());
        QVERIFY(JSONAny::fromJson(QJsonObject(), root).toMap().isEmpty());
        QCOMPARE(JSONAny::fromJson(7, root).toInteger(), 7);
        QVERIFY(JSONAny::fromJson(QJsonValue(QJsonValue::Null), root).isNull());
        QVERIFY(JSONAny::fromJson(QStringLiteral("3"), root).isString());

        // Copies share one value; JSONNull is equal to every other one.
        const JSONAny copy = any;
        // Both copies return a reference to the same stored value, so copying a JSONAny does not
        // copy the tree.
        QCOMPARE(&copy.value(), &any.value());
        QCOMPARE(JSONNull(), JSONNull());
        // Hashing a JSONNull returns the seed unchanged (17 gives 17), which agrees with every
        // JSONNull being equal to every other.
        QCOMPARE(qHash(JSONNull(), 17), size_t(17));

        // Coding keys are strings only: fromInt gives no key, and a string key has no integer
        // value.
        QCOMPARE(JSONCodingKey::fromString("x")->key, QStringLiteral("x"));
        QVERIFY(!JSONCodingKey::fromInt(3).has_value());
        QVERIFY(!JSONCodingKey{"x"}.intValue().has_value());
    }

    // Integers past 2^53, where a double would round them, arrive exactly.
    void largeIntegers_data()
    {
        QTest::addColumn<QString>("literal");
        QTest::addColumn<qint64>("value");
        // 2^53+1 lies between two values a double can hold, so these rows pass only if the literal
        // is read as an integer and never goes through a double.
        QTest::newRow("2^53+1") << "9007199254740993" << qint64(9007199254740993LL);
        QTest::newRow("-(2^53+1)") << "-9007199254740993" << qint64(-9007199254740993LL);
        QTest::newRow("max") << "9223372036854775807" << std::numeric_limits<qint64>::max();
        QTest::newRow("min") << "-9223372036854775808" << std::numeric_limits<qint64>::min();
        QTest::newRow("max-1") << "9223372036854775806" << qint64(9223372036854775806LL);
    }
    void largeIntegers()
    {
        QFETCH(QString, literal);
        QFETCH(qint64, value);
        // The same literal is checked along four routes: a required integer, a tile's required and
        // optional integers, the type union and JSONAny.
        const auto u = toModel<UserData>(user("id", literal));
        QVERIFY(u.has_value());
        QCOMPARE(u->id, value);
        const auto tile = toModel<ChildItem>(R"({"name":"a","id":)" + literal + R"(,"mid":)" + literal + "}");
        QVERIFY(tile.has_value());
        QCOMPARE(tile->id, value);
        QCOMPARE(tile->mid, std::optional<qint64>(value));
        const auto extra = toModel<Extra>(R"({"type":)" + literal + "}");
        QVERIFY(extra && extra->type);
        QCOMPARE(extra->type->integer(), value);
        const auto any =
            JSONAny::fromJson(QJsonDocument::fromJson("[" + literal.toUtf8() + "]").array(), JsonPath());
        QCOMPARE(any.toList().value(0).toInteger(), value);
    }

    void userRecord()
    {
        LogCapture log;
        // Every field of the kUser fixture must decode, and no error line may be logged.
        const auto u = toModel<UserData>(utf8(kUser));
        QVERIFY(u.has_value());
        QCOMPARE(u->isVip, true);
        QCOMPARE(u->sex, 1);
        QCOMPARE(u->id, 9007199254740993LL);
        QCOMPARE(u->mobile, QStringLiteral("138****0000"));
        QCOMPARE(u->token, QStringLiteral("tok-abcdef"));
        QCOMPARE(u->vipDay, std::optional<qint64>(30));
        QCOMPARE(u->name, QStringLiteral("ئابدۇللا"));
        QCOMPARE(u->rule, 2);
        QCOMPARE(u->avatar, QStringLiteral("/cdn/avatar/9.png"));
        QCOMPARE(u->phone, QStringLiteral("13800000000"));
        QVERIFY(log.lines().isEmpty());

        // What is stored under "user_info" decodes to the same record.
        const QString stored = dictToJsonText(jsonTextToDict(utf8(kUser)));
        const auto again = toModel<UserData>(stored);
        QVERIFY(again.has_value());
        QCOMPARE(*again, *u);
        QCOMPARE(qHash(*again), qHash(*u));

        // Absent and 0 days of membership differ.
        const auto noDays = toModel<UserData>(user("vip_day", QString()));
        const auto zeroDays = toModel<UserData>(user("vip_day", "0"));
        QVERIFY(noDays && zeroDays);
        QVERIFY(!noDays->vipDay.has_value());
        QCOMPARE(zeroDays->vipDay, std::optional<qint64>(0));
        QVERIFY(*noDays != *zeroDays);
        QVERIFY(qHash(*noDays) != qHash(*zeroDays));
    }

    void priceList()
    {
        // The Uyghur text in this fixture is held as UTF-8, so it goes through utf8() like the
        // other fixtures.
        const QString prices = utf8(R"({
            "zidong_price_list": [{"zidong": 1, "expire": 0, "original_price": "30", "id": 8, "day": 31,
                "desc_text": "ئاپتوماتىك داۋاملىشىدۇ", "price": "19.9", "text": "ئايلىق", "can_pay": "1"}],
            "default_tab": 0,
            "icons": [{"id": 1, "name": "ئېلانسىز", "icon": "ad", "icon_png": "/cdn/ad.png"}],
            "price_list": [
                {"zidong": 0, "expire": 1700000000, "original_price": "300", "id": 9, "day": 365,
                 "desc_text": "بىر يىل", "price": "199", "text": "يىللىق", "can_pay": "1"},
                {"zidong": 0, "expire": 0, "original_price": "90", "id": 10, "day": 90,
                 "desc_text": "ئۈچ ئاي", "price": "59", "text": "پەسىللىك", "can_pay": "0"}]
        })");
        const auto m = toModel<PriceListModel>(prices);
        QVERIFY(m.has_value());
        QCOMPARE(m->defaultTab, 0);
        QCOMPARE(m->zidongPriceList.size(), 1);
        const PriceList &auto1 = m->zidongPriceList.first();
        QCOMPARE(auto1.zidong, 1);
        QCOMPARE(auto1.expire, 0);
        QCOMPARE(auto1.originalPrice, QStringLiteral("30"));
        QCOMPARE(auto1.id, 8);
        QCOMPARE(auto1.day, 31);
        QCOMPARE(auto1.descText, QStringLiteral("ئاپتوماتىك داۋاملىشىدۇ"));
        QCOMPARE(auto1.price, QStringLiteral("19.9"));
        QCOMPARE(auto1.text, QStringLiteral("ئايلىق"));
        QCOMPARE(auto1.canPay, QStringLiteral("1"));
        QCOMPARE(m->icons.size(), 1);
        QCOMPARE(m->icons[0].id, 1);
        QCOMPARE(m->icons[0].name, QStringLiteral("ئېلانسىز"));
        QCOMPARE(m->icons[0].icon, QStringLiteral("ad"));
        QCOMPARE(m->icons[0].icon_png, QStringLiteral("/cdn/ad.png"));
        QCOMPARE(m->priceList.size(), 2);
        QCOMPARE(m->priceList[0].expire, 1700000000);
        QCOMPARE(m->priceList[1].canPay, QStringLiteral("0"));
        // Price entries compare by their content, so the same entry equals itself and two
        // different entries differ.
        QVERIFY(m->priceList[0] != m->priceList[1]);
        QCOMPARE(m->priceList[0], m->priceList[0]);

        // "icons" is required: removing it fails the decode, while an empty list is accepted and
        // gives 0 icons.
        QJsonObject noIcons = jsonTextToDict(prices);
        noIcons.remove("icons");
        QVERIFY(!toModel<PriceListModel>(dictToJsonText(noIcons)));
        QJsonObject emptyIcons = jsonTextToDict(prices);
        emptyIcons.insert("icons", QJsonArray());
        QCOMPARE(toModel<PriceListModel>(dictToJsonText(emptyIcons))->icons.size(), 0);
        LogCapture log;
        // The replacement changes only the second price_list entry (price 59), so the path must
        // name index 1; the full message ends in "instead.".
        QVERIFY(!toModel<PriceListModel>(QString(prices).replace("\"price\": \"59\"", "\"price\": 59")));
        QCOMPARE(log.lines(), QStringList{R"(to model err : typeMismatch at "price_list[1].price": )"
                                          "Expected text but found a number instead."});
    }

    void qrCode()
    {
        // code_url is required, and out_trade_no and id are optional texts: leaving them out is
        // fine, but an id given as the number 77 is refused.
        const auto full =
            toModel<QrCodeItem>(R"({"code_url":"d2VpeGluOi8vcGF5","out_trade_no":"T2024","id":"77"})");
        QVERIFY(full.has_value());
        QCOMPARE(full->codeURL, QStringLiteral("d2VpeGluOi8vcGF5"));
        QCOMPARE(full->outTradeNo, std::optional<QString>("T2024"));
        QCOMPARE(full->id, std::optional<QString>("77"));
        const auto bare = toModel<QrCodeItem>(R"({"code_url":"abc"})");
        QVERIFY(bare && !bare->outTradeNo && !bare->id);
        QVERIFY(!toModel<QrCodeItem>(R"({"code_url":"abc","id":77})"));
    }

    void categories()
    {
        // The empty img in the first tab is kept as an empty text, and bg is kept as raw JSON
        // text, not parsed.
        const auto tabs = toModelList<TabItem>(utf8(kCategories));
        QVERIFY(tabs.has_value());
        QCOMPARE(tabs->size(), 2);
        QCOMPARE(tabs->at(0).text, QStringLiteral("تەۋسىيە"));
        QCOMPARE(tabs->at(0).id, 1);
        QCOMPARE(tabs->at(0).movieType, 0);
        QCOMPARE(tabs->at(0).img, QString());
        QCOMPARE(tabs->at(0).bg, QStringLiteral("{\"color\":\"#112233\"}"));
        QCOMPARE(tabs->at(1).img, QStringLiteral("/cdn/cat2.png"));
        // A tab without a "bg" member fails to decode.
        QVERIFY(!toModelList<TabItem>(R"([{"text":"a","id":1,"movie_type":0,"img":""}])"));
    }

    void homeRows()
    {
        LogCapture log;
        const auto rows = toModelList<HomeItem>(utf8(kRows));
        // If decoding fails, the logged error line is shown as the failure message.
        QVERIFY2(rows.has_value(), qPrintable(log.lines().join('\n')));
        QCOMPARE(rows->size(), 2);
        const HomeItem &r = rows->at(0);
        QCOMPARE(r.name, QStringLiteral("ئالاھىدە تەۋسىيە"));
        QCOMPARE(r.moreURL, QStringLiteral("/more/1"));
        QVERIFY(r.extra && r.extra->type && r.extra->type->isInteger());
        QCOMPARE(r.extra->type->integer(), 3);
        QCOMPARE(r.uiType, 7);
        QCOMPARE(r.src, QStringLiteral("/cdn/line.png"));
        QCOMPARE(r.dataLimit, 6);
        QCOMPARE(r.sort, 1);
        QCOMPARE(r.moreParams, QStringLiteral("id=1"));
        QCOMPARE(r.id, 11);
        QCOMPARE(r.noChild, 0);
        QCOMPARE(r.dataParams, QStringLiteral("cat=2"));
        QCOMPARE(r.openType, 1);
        QCOMPARE(r.dataType, QStringLiteral("movie"));
        QCOMPARE(r.dataMethod, QStringLiteral("list"));
        QVERIFY(r.uuid != 12345.0); // the service's "uuid" is not read
        QVERIFY(r.data.has_value());
        QCOMPARE(r.data->size(), 2);

        // The first tile fills every optional member and leaves only extra absent.
        const ChildItem &t = r.data->at(0);
        QCOMPARE(t.labels, std::optional<QString>("vip"));
        QCOMPARE(t.curSet, std::optional<qint64>(12));
        QCOMPARE(t.id, 501);
        QCOMPARE(t.mid, std::optional<qint64>(7001));
        QCOMPARE(t.movie_id, std::optional<qint64>(7002));
        QCOMPARE(t.isToplam, std::optional<qint64>(1));
        QCOMPARE(t.src1, std::optional<QString>("/movie/p1.jpg"));
        QCOMPARE(t.type, std::optional<qint64>(2));
        QCOMPARE(t.name, QStringLiteral("قەشقەر ھېكايىسى"));
        QCOMPARE(t.maxSet, std::optional<qint64>(24));
        QVERIFY(!t.extra.has_value());
        QCOMPARE(t.src2, std::optional<QString>("/movie/p1b.jpg"));
        QCOMPARE(t.icon, std::optional<QString>("/cdn/i.png"));
        QCOMPARE(t.pID, std::optional<qint64>(3));
        QCOMPARE(t.url, std::optional<QString>("https://x.example/a"));
        QCOMPARE(t.params, std::optional<QString>("id=7001&t=2"));
        QCOMPARE(t.color, std::optional<QString>("#FF0000"));
        QCOMPARE(t.openType, std::optional<qint64>(2));
        QCOMPARE(t.sort, std::optional<qint64>(5));
        QCOMPARE(t.src3, std::optional<QString>("/movie/p1c.jpg"));
        QVERIFY(t.uuid != 1.0);

        // A tile with only "id" and "name": everything else absent.
        const ChildItem &bare = r.data->at(1);
        QCOMPARE(bare.id, 502);
        QCOMPARE(bare.name, QStringLiteral("تەڭرىتاغ"));
        QVERIFY(!bare.labels && !bare.curSet && !bare.mid && !bare.movie_id && !bare.isToplam && !bare.src1 &&
                !bare.type && !bare.maxSet && !bare.extra && !bare.src2 && !bare.icon && !bare.pID &&
                !bare.url && !bare.params && !bare.color && !bare.openType && !bare.sort && !bare.src3);

        const HomeItem &second = rows->at(1);
        // The second row's type union holds the text "abc"; its data is present but empty, which
        // is different from data being absent.
        QVERIFY(second.extra && second.extra->type && second.extra->type->isString());
        QCOMPARE(second.extra->type->string(), QStringLiteral("abc"));
        QVERIFY(second.data.has_value());
        QVERIFY(second.data->isEmpty());

        // Stamps increase in reply order, a row's before its tiles'.
        QVERIFY(r.uuid < t.uuid);
        QVERIFY(t.uuid < bare.uuid);
        QVERIFY(bare.uuid < second.uuid);
        QVERIFY(log.lines().isEmpty());
    }

    void rowData()
    {
        // Absent and null both leave data and extra unset. An empty list gives data that is
        // present but empty, and {} gives an extra whose type is absent.
        const auto missing = toModel<HomeItem>(row(QString()));
        QVERIFY(missing && !missing->data && !missing->extra);
        const auto null = toModel<HomeItem>(row(R"(,"data":null,"extra":null)"));
        QVERIFY(null && !null->data && !null->extra);
        const auto empty = toModel<HomeItem>(row(R"(,"data":[])"));
        QVERIFY(empty && empty->data && empty->data->isEmpty());
        const auto noType = toModel<HomeItem>(row(R"(,"extra":{})"));
        QVERIFY(noType && noType->extra && !noType->extra->type);
    }

    void rowWithoutMoreUrlFailsThePage()
    {
        QJsonArray rows = QJsonDocument::fromJson(utf8(kRows).toUtf8()).array();
        QJsonObject second = rows[1].toObject();
        // Only the second row loses more_url, so the single error line names "[1].more_url", and
        // the whole list fails.
        second.remove("more_url");
        rows[1] = second;
        LogCapture log;
        QVERIFY(!toModelList<HomeItem>(toJsonText(rows)));
        QCOMPARE(log.lines(), QStringList{R"(to model err : keyNotFound at "[1].more_url": )"
                                          R"(No value associated with key "more_url".)"});
    }

    void identity()
    {
        const auto first = toModelList<HomeItem>(utf8(kRows));
        const auto second = toModelList<HomeItem>(utf8(kRows));
        QVERIFY(first && second);
        // Same content, new identities.
        QCOMPARE(first->at(0).name, second->at(0).name);
        // Equality includes each decode's own stamp, so the same content decoded twice is unequal.
        // The hash still matches, so it must depend only on the content.
        QVERIFY(first->at(0) != second->at(0));
        QVERIFY(first->at(0).data->at(0) != second->at(0).data->at(0));
        QCOMPARE(qHash(first->at(0)), qHash(second->at(0)));
        // A copy keeps its identity.
        const HomeItem copy = first->at(0);
        // Copying keeps the stamp, so a copy equals the item it was copied from.
        QCOMPARE(copy, first->at(0));

        // Every stamp of many decodes is distinct, even within one clock tick.
        QSet<double> stamps;
        for (int i = 0; i < 50; ++i) {
            const auto rows = toModelList<HomeItem>(utf8(kRows));
            QVERIFY(rows.has_value());
            for (const HomeItem &h : *rows) {
                stamps.insert(h.uuid);
                for (const ChildItem &c : *h.data)
                    stamps.insert(c.uuid);
            }
        }
        // Each decode stamps 4 items (2 rows plus the 2 tiles of row 0; row 1 has none), so 50
        // decodes must give 200 distinct stamps.
        QCOMPARE(stamps.size(), 50 * 4);
        // A tile built in code is stamped too.
        ChildItem built;
        ChildItem other;
        // Two default-constructed tiles differ, so the constructor gives each one its own stamp.
        QVERIFY(built != other);
    }

    void mockData()
    {
        const QList<TopTabItem> types = MockData::rankTypeTabs();
        // The type tabs start with id -1, and each param is "type=" followed by the id, as in
        // type=4 for the fifth tab.
        QCOMPARE(types.size(), 5);
        QCOMPARE(types[0].text, QStringLiteral("بارلىق"));
        QCOMPARE(types[0].id, -1);
        QCOMPARE(types[0].param, QStringLiteral("type=-1"));
        QCOMPARE(types[4].text, QStringLiteral("كارتون"));
        QCOMPARE(types[4].param, QStringLiteral("type=4"));
        for (const TopTabItem &t : types)
            QVERIFY(t.text2.isEmpty());
        const QList<TopTabItem> periods = MockData::rankPeriodTabs();
        QCOMPARE(periods.size(), 5);
        QCOMPARE(periods[1].text, QStringLiteral("ھەپتىلىك"));
        QCOMPARE(periods[1].param, QStringLiteral("tag_type_4=1"));
        QCOMPARE(periods[4].text, QStringLiteral("يىللىق"));
        // Each call gives equal lists, with equal hashes for items in the same position.
        QCOMPARE(MockData::rankTypeTabs(), types);
        QCOMPARE(MockData::rankPeriodTabs(), periods);
        QCOMPARE(qHash(types[2]), qHash(MockData::rankTypeTabs()[2]));
        // The type list and the period list differ in the same position.
        QVERIFY(types[1] != periods[1]);
    }

    void playerData()
    {
        // The detail-page form built from a tile.
        PlayerData p;
        p.movie_id = 7001;
        p.set_index = 1;
        p.type = 1;
        p.is_toplam = true;
        p.can_search = true;
        // A new PlayerData starts from zeros and empty values, and each field is a plain value
        // that can be set directly.
        QCOMPARE(p.cur_sec, 0);
        QVERIFY(p.title.isEmpty());
        QVERIFY(p.set_list.isEmpty());
        QCOMPARE(p.duration, 0);
        p.cur_sec = 90; // every field may change
        QCOMPARE(p.cur_sec, 90);
    }
};

QTEST_GUILESS_MAIN(TestModels)
#include "tst_models.moc"
