// Address and text helpers: media addresses, image size steps, label badges, parameter
// reading, MD5 keys, URL-safe Base64, the Uyghur duration and age texts, typed reads.
#include "app/Consts.h"
#include "app/DictExt.h"
#include "app/ServiceSettings.h"
#include "app/StringExt.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QJsonArray>
#include <QTest>

namespace {
// Both bases are distinct and easy to spot, so every fullUrl row shows which base a path was
// routed to; init installs them into the service settings.
const QString kStatic = QStringLiteral("https://static.test");
const QString kApi = QStringLiteral("https://api.test");
// The duration words carry a space on each side so a number can follow on either side, as in "1" +
// kHour + "1" + kMin; the age suffixes below carry only a leading space.
const QString kMin = QStringLiteral(" مىنۇت ");
const QString kHour = QStringLiteral(" سائەت ");
const QString kMinAgo = QStringLiteral(" مىنۇت ئىلگىرى");
const QString kHourAgo = QStringLiteral(" سائەت ئىلگىرى");
const QString kDayAgo = QStringLiteral(" كۈن بۇرۇن");
const QString kMonthAgo = QStringLiteral(" ئاي بۇرۇن");
// Expected for any age of 60 seconds or less, and also for times in the future.
const QString kJustNow = QStringLiteral("بايام");
} // namespace

using OptionalText = std::optional<QString>;
// Registers std::optional<QString> so QFETCH can carry it as a column; an empty optional marks a
// row where decoding must fail, which differs from an empty decoded text.
Q_DECLARE_METATYPE(OptionalText)

class TestUtils : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init before each test function runs.
    void init()
    {
        // The bases are overridden after the reset, so the values written here are the ones
        // fullUrl sees.
        TestSupport::resetAppState();
        ServiceSettings settings = ServiceSettings::current();
        settings.staticBase = kStatic;
        settings.apiBase = kApi;
        ServiceSettings::set(settings);
    }

    // Texts starting with lowercase "http", and the empty text, come back unchanged. Other paths
    // get a leading slash and have doubled slashes folded, query included. They go to the static
    // base only when they start with /movie/, /tv/, /jiemu/, /anime/, /actor/ or /cdn/, matched
    // case-sensitively with the trailing slash. Anything else goes to the api base.
    void fullUrl_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("http kept") << "http://img.test//a.jpg"
                                   << "http://img.test//a.jpg";
        QTest::newRow("https kept") << "https://img.test/movie/a.jpg"
                                    << "https://img.test/movie/a.jpg";
        QTest::newRow("http prefix only") << "httpfoo"
                                          << "httpfoo";
        QTest::newRow("HTTP is a path") << "HTTP://x/a" << kApi + "/HTTP:/x/a";
        QTest::newRow("no leading slash") << "movie/a.jpg" << kStatic + "/movie/a.jpg";
        QTest::newRow("movie") << "/movie/a.jpg" << kStatic + "/movie/a.jpg";
        QTest::newRow("tv") << "/tv/a.jpg" << kStatic + "/tv/a.jpg";
        QTest::newRow("jiemu") << "/jiemu/a.jpg" << kStatic + "/jiemu/a.jpg";
        QTest::newRow("anime") << "/anime/a.jpg" << kStatic + "/anime/a.jpg";
        QTest::newRow("actor") << "/actor/a.jpg" << kStatic + "/actor/a.jpg";
        QTest::newRow("cdn folded") << "//cdn//a.jpg" << kStatic + "/cdn/a.jpg";
        QTest::newRow("cdnx on api") << "/cdnx/a.jpg" << kApi + "/cdnx/a.jpg";
        QTest::newRow("tvapi on api") << "/tvapi/Index/x" << kApi + "/tvapi/Index/x";
        QTest::newRow("case sensitive") << "/Movie/a.jpg" << kApi + "/Movie/a.jpg";
        QTest::newRow("no trailing slash") << "/movie" << kApi + "/movie";
        // Folding is bounded: fifteen leading slashes end as one, while seventeen still leave two,
        // which then miss every static prefix.
        QTest::newRow("16 slashes fold") << QString(15, '/') + "movie/a" << kStatic + "/movie/a";
        QTest::newRow("17 slashes do not") << QString(17, '/') + "movie/a" << kApi + "//movie/a";
        QTest::newRow("query folded too") << "/movie/a.jpg?u=x//y" << kStatic + "/movie/a.jpg?u=x/y";
    }
    void fullUrl()
    {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        QCOMPARE(Consts::fullUrl(path), expected);
    }

    // Params split on &, and empty pieces are dropped. Size pieces (w, h, and also show) have
    // their value replaced by the smallest step strictly above it. The steps seen are 64, 128,
    // 256, 512 and 1200, and 1200 is also the cap. Other pieces are copied unchanged. The url gets
    // "?" when it has none, otherwise "&", even when params is empty.
    void appendParams_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("expected");
        QTest::newRow("148.0 -> 256") << "w=148.0"
                                      << "x"
                                      << "x?w=256";
        QTest::newRow("256 -> 512") << "w=256"
                                    << "x"
                                    << "x?w=512";
        QTest::newRow("300.0 -> 512") << "w=300.0"
                                      << "x"
                                      << "x?w=512";
        QTest::newRow("1100 -> 1200") << "w=1100"
                                      << "x"
                                      << "x?w=1200";
        QTest::newRow("1024 -> 1200") << "w=1024"
                                      << "x"
                                      << "x?w=1200";
        QTest::newRow("5000 -> 1200") << "h=5000"
                                      << "x"
                                      << "x?h=1200";
        QTest::newRow("63.9 -> 64") << "w=63.9"
                                    << "x"
                                    << "x?w=64";
        // Strictly above: 64 itself moves up to 128, just as 256 moves up to 512.
        QTest::newRow("64 -> 128, after &") << "w=64"
                                            << "x?a=1"
                                            << "x?a=1&w=128";
        // Values that are negative, unparsable or have a leading blank all land on the lowest
        // step, 64.
        QTest::newRow("negative -> 64") << "w=-5"
                                        << "x"
                                        << "x?w=64";
        QTest::newRow("text -> 64") << "w=abc"
                                    << "x"
                                    << "x?w=64";
        QTest::newRow("blank refused -> 64") << "w= 300"
                                             << "x"
                                             << "x?w=64";
        // 1e2 parses as 100, which lies between 64 and 128, so it becomes 128.
        QTest::newRow("exponent") << "w=1e2"
                                  << "x"
                                  << "x?w=128";
        // NaN fails every comparison against the steps, so it falls through to the cap of 1200.
        QTest::newRow("nan -> 1200") << "w=nan"
                                     << "x"
                                     << "x?w=1200";
        QTest::newRow("no value kept") << "w="
                                       << "x"
                                       << "x?w=";
        // Only the first two parts of a piece are used: h=10 gives 64, and =2000 is lost.
        QTest::newRow("third part dropped") << "h=10=2000"
                                            << "x"
                                            << "x?h=64";
        QTest::newRow("empty pieces dropped") << "w=300&&q=1&h=10"
                                              << "x"
                                              << "x?w=512&q=1&h=64";
        QTest::newRow("show= is a size piece") << "show=100"
                                               << "x"
                                               << "x?show=128";
        QTest::newRow("last_id kept") << "last_id=25"
                                      << "/tvapi/Index/getTabData?id=3&page=2"
                                      << "/tvapi/Index/getTabData?id=3&page=2&last_id=25";
        QTest::newRow("empty params") << ""
                                      << "x"
                                      << "x?";
        QTest::newRow("empty params after query") << ""
                                                  << "x?a=1"
                                                  << "x?a=1&";
    }
    void appendParams()
    {
        QFETCH(QString, params);
        QFETCH(QString, url);
        QFETCH(QString, expected);
        QCOMPARE(::appendParams(params, url), expected);
    }

    // With V false, the result is the "src" text of the LABELS entry for the key. Every row with V
    // true expects an empty result, even though the vip entry has both src and src_zh.
    void getLabel_data()
    {
        QTest::addColumn<bool>("v");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("badge") << false << "vip"
                               << "/label/vip.svg";
        QTest::newRow("V set") << true << "vip"
                               << "";
        QTest::newRow("empty key") << false << ""
                                   << "";
        QTest::newRow("unknown key") << false << "new"
                                     << "";
        // An entry that is a plain string instead of an object gives an empty result.
        QTest::newRow("entry not an object") << false << "odd"
                                             << "";
        // A non-string src gives an empty result, even though src_zh is a valid string.
        QTest::newRow("src not text") << false << "numeric"
                                      << "";
    }
    // LABELS and V are shared static state, so each row sets both before the call and no row
    // depends on an earlier one.
    void getLabel()
    {
        QFETCH(bool, v);
        QFETCH(QString, key);
        QFETCH(QString, expected);
        Consts::LABELS = QJsonObject{
            {"vip", QJsonObject{{"src", "/label/vip.svg"}, {"src_zh", "/label/vip_zh.svg"}}},
            {"odd", "/label/odd.svg"},
            {"numeric", QJsonObject{{"src", 3}, {"src_zh", "/label/n_zh.svg"}}},
        };
        Consts::V = v;
        QCOMPARE(Consts::getLabel(key), expected);
    }

    // The text splits on & and each piece on =. The first piece whose key matches the name exactly
    // decides the result, even if its value fails to parse. 0 is returned both for a real 0 and
    // for every failure.
    void getIntParam_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("found") << "type=1&id=25"
                               << "id" << qint64(25);
        // "abc" fails, giving 0, and the later id=5 is never read.
        QTest::newRow("first match decides") << "id=abc&id=5"
                                             << "id" << qint64(0);
        // Reads 7, so the empty part between the two = signs does not count as the value.
        QTest::newRow("double =") << "id==7"
                                  << "id" << qint64(7);
        QTest::newRow("case sensitive") << "ID=7"
                                        << "id" << qint64(0);
        QTest::newRow("keyless piece skipped") << "=&id=3"
                                               << "id" << qint64(3);
        // The bare "id" matches first and, having no value, gives 0 before id=3 is reached.
        QTest::newRow("key without value") << "id&id=3"
                                           << "id" << qint64(0);
        QTest::newRow("plus sign") << "id=+4"
                                   << "id" << qint64(4);
        QTest::newRow("minus sign") << "id=-4"
                                    << "id" << qint64(-4);
        // A value past the qint64 range gives 0 rather than a clamped or wrapped number.
        QTest::newRow("overflow") << "id=99999999999999999999"
                                  << "id" << qint64(0);
        QTest::newRow("blank") << "id= 4"
                               << "id" << qint64(0);
        QTest::newRow("decimal") << "id=4.0"
                                 << "id" << qint64(0);
        QTest::newRow("absent") << "type=1"
                                << "id" << qint64(0);
        QTest::newRow("empty") << ""
                               << "id" << qint64(0);
        // The empty piece between && is skipped, and only 2 is read from id=2=3.
        QTest::newRow("third part ignored") << "a=1&&id=2=3"
                                            << "id" << qint64(2);
    }
    void getIntParam()
    {
        QFETCH(QString, text);
        QFETCH(QString, name);
        QFETCH(qint64, expected);
        QCOMPARE(::getIntParam(text, name), expected);
    }

    // Worked out with python3's hashlib.
    void md5_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("vip_1") << "vip_1"
                               << "0d413ee51014250202367fbfdfb5ac09";
        QTest::newRow("vip_12") << "vip_12"
                                << "9b4530cb7ae7f1ac885455c41c3013a1";
        QTest::newRow("empty") << ""
                               << "d41d8cd98f00b204e9800998ecf8427e";
        QTest::newRow("utf-8") << QStringLiteral("ئا") << "0fdc7144367008adf0b0ca9967be3db8";
    }
    void md5()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(::md5(text), expected);
    }

    // Decoding uses the URL-safe alphabet, with - and _ in the places of + and /. Missing padding
    // is added. Characters outside the alphabet are skipped, yet the rows expect a***GVs (8
    // characters) to give "hel" while aGVs*bG8= (9 characters) fails. Results that are not ASCII,
    // a lone character, or data after padding give no value.
    void base64UrlDecode_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<OptionalText>("expected");
        QTest::newRow("padded") << "aGVsbG8=" << OptionalText("hello");
        QTest::newRow("padding added") << "aGVsbG8" << OptionalText("hello");
        QTest::newRow("6 chars with -") << "YWI-YQ" << OptionalText("ab>a");
        QTest::newRow("6 chars with _") << "YWI_YQ" << OptionalText("ab?a");
        QTest::newRow("whole group") << "fn5-" << OptionalText("~~~");
        // Empty input decodes to a present but empty text, not to a failure.
        QTest::newRow("empty") << "" << OptionalText(QString());
        QTest::newRow("unknown characters skipped") << "a****GVs" << OptionalText("hel");
        QTest::newRow("skipped characters break the groups") << "aGVs*bG8=" << OptionalText();
        QTest::newRow("one char") << "a" << OptionalText();
        QTest::newRow("not ascii") << "_w" << OptionalText();
        QTest::newRow("data after padding") << "aG==aGVs" << OptionalText();
    }
    void base64UrlDecode()
    {
        QFETCH(QString, text);
        QFETCH(OptionalText, expected);
        const OptionalText got = ::base64UrlDecode(text);
        // The presence check comes first; if it fails, QCOMPARE returns before *got is used, so an
        // empty optional is never dereferenced.
        QCOMPARE(got.has_value(), expected.has_value());
        if (expected)
            QCOMPARE(*got, *expected);
    }

    // Up to 60 seconds gives an empty text. Otherwise the minutes are the whole seconds divided by
    // 60, shown alone while they are at most 60; 3659 gives 60 minutes. From 3660 the text shows
    // hours and then the leftover minutes, and a zero minute part is left out: 7259 gives just 2
    // hours.
    void durationText_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("negative") << qint64(-5) << "";
        QTest::newRow("60") << qint64(60) << "";
        QTest::newRow("61") << qint64(61) << "1" + kMin;
        QTest::newRow("119") << qint64(119) << "1" + kMin;
        QTest::newRow("3599") << qint64(3599) << "59" + kMin;
        QTest::newRow("3600") << qint64(3600) << "60" + kMin;
        QTest::newRow("3659") << qint64(3659) << "60" + kMin;
        QTest::newRow("3660") << qint64(3660) << "1" + kHour + "1" + kMin;
        QTest::newRow("7200") << qint64(7200) << "2" + kHour;
        QTest::newRow("7259") << qint64(7259) << "2" + kHour;
        QTest::newRow("7260") << qint64(7260) << "2" + kHour + "1" + kMin;
    }
    void durationText()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, expected);
        QCOMPARE(::durationText(seconds), expected);
    }

    // The time arrives as text in epoch seconds and is compared with a double now. The limits come
    // in order, each one inclusive: 60 seconds gives the just-now text, then minutes up to 3600,
    // hours up to 86400, days up to 2592000, and 30-day months up to 31104000. Anything older is
    // shown as a date.
    void timeAgoText_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<double>("now");
        QTest::addColumn<QString>("expected");
        // The .25 makes each ago(n) row really n + 0.25 seconds old; ago(60) still expects the
        // just-now text, so the fraction plays no part at the 60-second limit.
        const double now = 1700000000.25;
        auto ago = [now](qint64 seconds) { return QString::number(qint64(now) - seconds); };
        QTest::newRow("now") << ago(0) << now << kJustNow;
        QTest::newRow("60 s") << ago(60) << now << kJustNow;
        QTest::newRow("future") << ago(-1000) << now << kJustNow;
        QTest::newRow("61 s") << ago(61) << now << "1" + kMinAgo;
        // 1700000000.25 - 61.5 prints as 1699999938.75, a gap of 61.5 seconds, which gives 1
        // minute.
        QTest::newRow("fraction cut") << QString::number(now - 61.5, 'f', 2) << now << "1" + kMinAgo;
        QTest::newRow("3600 s") << ago(3600) << now << "60" + kMinAgo;
        QTest::newRow("3601 s") << ago(3601) << now << "1" + kHourAgo;
        QTest::newRow("one day") << ago(86400) << now << "24" + kHourAgo;
        QTest::newRow("a day and a second") << ago(86401) << now << "1" + kDayAgo;
        QTest::newRow("30 days") << ago(2592000) << now << "30" + kDayAgo;
        QTest::newRow("30 days and a second") << ago(2592001) << now << "1" + kMonthAgo;
        QTest::newRow("360 days") << ago(31104000) << now << "12" + kMonthAgo;

        // Built in local time, so the expected unpadded date text holds in any time zone.
        const QDateTime old(QDate(2023, 5, 7), QTime(9, 3, 30));
        const double then = double(old.toSecsSinceEpoch());
        // Now is set one second past the 360-day limit, which forces the date form.
        QTest::newRow("older: a date") << QString::number(qint64(then)) << then + 31104001 << "2023-5-7 9:3";
        // Unparsable text counts as epoch 0, whose local date is computed here instead of written
        // out, because it depends on the zone.
        const QDateTime zero = QDateTime::fromSecsSinceEpoch(0);
        QTest::newRow("not a number is 1970") << "abc" << now
                                              << QStringLiteral("%1-%2-%3 %4:%5")
                                                     .arg(zero.date().year())
                                                     .arg(zero.date().month())
                                                     .arg(zero.date().day())
                                                     .arg(zero.time().hour())
                                                     .arg(zero.time().minute());
        // Inputs with no representable date, such as a huge negative value or NaN, give an empty
        // text.
        QTest::newRow("no real date") << "-1e300" << now << "";
        QTest::newRow("nan") << "nan" << now << "";
    }
    void timeAgoText()
    {
        QFETCH(QString, time);
        QFETCH(double, now);
        QFETCH(QString, expected);
        QCOMPARE(::timeAgoText(time, now), expected);
    }

    // Each reader returns its default unless the stored JSON type fits. Null and missing keys fall
    // back as well, and getString with no default gives a null QString. getInt takes whole numbers
    // and true, but refuses 1.5 and text. getStringArray needs every element to be a string, and
    // getDictArray every element to be an object; one mismatch gives back the default, which is
    // empty when none is passed.
    void dictReaders()
    {
        const QJsonObject d{
            {"text", "a"},
            {"int", 7},
            {"half", 1.5},
            {"yes", true},
            {"null", QJsonValue::Null},
            {"texts", QJsonArray{"x", "y"}},
            {"mixed", QJsonArray{"x", 1}},
            {"dict", QJsonObject{{"k", 1}}},
            {"dicts", QJsonArray{QJsonObject{{"k", 1}}, QJsonObject{{"k", 2}}}},
            {"notDicts", QJsonArray{QJsonObject{{"k", 1}}, 2}},
        };
        QCOMPARE(getString(d, "text", "def"), QStringLiteral("a"));
        QCOMPARE(getString(d, "int", "def"), QStringLiteral("def"));
        QCOMPARE(getString(d, "null", "def"), QStringLiteral("def"));
        QCOMPARE(getString(d, "missing"), QString());
        QCOMPARE(getInt(d, "int", -1), qint64(7));
        QCOMPARE(getInt(d, "half", -1), qint64(-1));
        QCOMPARE(getInt(d, "yes", -1), qint64(1));
        QCOMPARE(getInt(d, "text", -1), qint64(-1));
        QCOMPARE(getInt(d, "null", -1), qint64(-1));
        QCOMPARE(getDouble(d, "half", -1), 1.5);
        QCOMPARE(getBool(d, "yes"), true);
        // Because the default here is true, this row shows only that 1.5 is not read as false.
        QCOMPARE(getBool(d, "half", true), true);
        QCOMPARE(getBool(d, "text", false), false);
        QCOMPARE(getStringArray(d, "texts"), (QStringList{"x", "y"}));
        QCOMPARE(getStringArray(d, "mixed", {"def"}), QStringList{"def"});
        QCOMPARE(getDict(d, "dict"), (QJsonObject{{"k", 1}}));
        QCOMPARE(getDict(d, "texts", QJsonObject{{"def", 1}}), (QJsonObject{{"def", 1}}));
        QCOMPARE(getDictArray(d, "dicts").size(), 2);
        QCOMPARE(getDictArray(d, "dicts").at(1).value("k").toInt(), 2);
        QCOMPARE(getDictArray(d, "notDicts").size(), 0);
        QCOMPARE(getDictArray(d, "null", {QJsonObject{{"def", 1}}}).size(), 1);
    }
};

// Runs the tests under a QCoreApplication with no GUI; the moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_GUILESS_MAIN(TestUtils)
#include "tst_utils.moc"
