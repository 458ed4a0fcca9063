// JSON text helpers and reply deciphering.
#include "net/JsonText.h"
#include "net/ReplyCipher.h"
#include "support/TestSupport.h"

#include <QJsonArray>
#include <QTest>

class TestJsonText : public QObject
{
    Q_OBJECT
private slots:
    // Only a JSON object gives members. Lists (even non-empty ones), bare values, text that is not
    // JSON and empty text all give an empty object, so this function alone cannot tell "{}" apart
    // from a failure.
    void jsonTextToDict_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("members");
        QTest::newRow("empty object") << "{}" << 0;
        QTest::newRow("empty list") << "[]" << 0;
        QTest::newRow("list with elements") << "[{\"a\":1},2]" << 0;
        QTest::newRow("bare number") << "5" << 0;
        QTest::newRow("bare text") << "\"x\"" << 0;
        QTest::newRow("not JSON") << "{nope" << 0;
        QTest::newRow("empty text") << "" << 0;
        // A non-ASCII value must survive parsing, and the object still counts 2 members.
        QTest::newRow("object") << "{\"a\":1,\"b\":\"ب\"}" << 2;
    }
    void jsonTextToDict()
    {
        QFETCH(QString, text);
        QFETCH(int, members);
        QCOMPARE(::jsonTextToDict(text).size(), members);
    }

    // Unlike jsonTextToDict, this reports failure as no value: "{}" gives a value that is present
    // but empty, while a string, a list or text that is not JSON gives nullopt.
    void stringToDict()
    {
        QVERIFY(::stringToDict(QStringLiteral("{}")).has_value());
        QVERIFY(::stringToDict(QStringLiteral("{}"))->isEmpty());
        QVERIFY(!::stringToDict(QStringLiteral("\"text\"")).has_value());
        QVERIFY(!::stringToDict(QStringLiteral("[1]")).has_value());
        QVERIFY(!::stringToDict(QStringLiteral("nope")).has_value());
        QCOMPARE(::stringToDict(QStringLiteral("{\"k\":true}"))->value("k").toBool(), true);
    }

    void roundTrips()
    {
        // Mixes nested objects, a Uyghur string and 2^53+1, an integer a double cannot hold
        // exactly.
        const QJsonObject config{
            {"V", true},
            {"config", QJsonObject{{"LABELS", QJsonObject{{"vip", QJsonObject{{"src", "/a.svg"}}}}}}},
            {"big", qint64(9007199254740993LL)},
            {"name", "ئۇيغۇرچە"}};
        QCOMPARE(::jsonTextToDict(dictToJsonText(config)), config);
        QCOMPARE(::jsonTextToDict(toJsonText(config)), config);
        // The integer must come back as 9007199254740993 and not be rounded to 9007199254740992.
        QCOMPARE(::jsonTextToDict(dictToJsonText(config)).value("big").toInteger(), 9007199254740993LL);
        // dictToJsonText writes compact text, with no line breaks.
        QVERIFY(!dictToJsonText(config).contains(QLatin1Char('\n')));
        // toJsonText also takes lists and bare values, and writes them compactly as well.
        QCOMPARE(toJsonText(QJsonArray{1, "a"}), QStringLiteral("[1,\"a\"]"));
        QCOMPARE(toJsonText(QJsonValue(QStringLiteral("x"))), QStringLiteral("\"x\""));
    }

    void classify()
    {
        // There are three outcomes: only an object is Object, any other valid JSON (list, number,
        // null) is OtherValue, and empty text or text that is not JSON is Invalid.
        QCOMPARE(classifyJson("{\"a\":1}"), JsonParse::Object);
        QCOMPARE(classifyJson("[1]"), JsonParse::OtherValue);
        QCOMPARE(classifyJson("12"), JsonParse::OtherValue);
        QCOMPARE(classifyJson("null"), JsonParse::OtherValue);
        QCOMPARE(classifyJson("<html>"), JsonParse::Invalid);
        QCOMPARE(classifyJson(""), JsonParse::Invalid);
    }

    // Vectors worked out with python3 (base64 + XOR by UTF-16 unit), not with this code.
    void decipherVectors_data()
    {
        // Each row is checked in both directions: decoding gives the plain text, and encoding the
        // plain text gives back the same cipher exactly.
        QTest::addColumn<QString>("cipher");
        QTest::addColumn<QString>("plain");
        QTest::newRow("object with Uyghur") << "SxNcUllQFA0a2bPZhtmM2ZfYrdig2qESHRBaUBcMAkU="
                                            << QString::fromUtf8("{\"name\":\"ياخشىمۇ\",\"id\":5}");
        QTest::newRow("empty object") << "S0w="
                                      << "{}";
        QTest::newRow("empty list") << "a2w="
                                    << "[]";
        QTest::newRow("list") << "awAeAWk="
                              << "[1,2]";
        QTest::newRow("nested") << "SxNeWkdBFA1jQkMDQV5H2YDYlxNPbhgXQlhMWA1AWVcY"
                                << QString::fromUtf8("{\"list\":[{\"a\":\"ئا\"}],\"total\":3}");
        // An empty cipher decodes to empty text and is not treated as a failure.
        QTest::newRow("empty") << ""
                               << "";
    }
    void decipherVectors()
    {
        QFETCH(QString, cipher);
        QFETCH(QString, plain);
        const auto text = decodeJiamiData(cipher, TestSupport::kReplyKey);
        QVERIFY(text.has_value());
        QCOMPARE(*text, plain);
        // Encoding must reproduce the same padding and alphabet, not just text that decodes to the
        // same plain text.
        QCOMPARE(encodeJiamiData(plain, TestSupport::kReplyKey), cipher);
    }

    void decipherRejects_data()
    {
        // Decoding accepts only strict standard base64: characters outside the alphabet, a
        // trailing line break, missing padding and the URL-safe alphabet are all refused.
        QTest::addColumn<QString>("cipher");
        QTest::newRow("outside the alphabet") << "S0w*";
        QTest::newRow("line break") << "S0w=\n";
        QTest::newRow("missing padding") << "S0w";
        QTest::newRow("URL alphabet") << "a2w_";
        // Correctly padded base64 whose bytes (0xff 0xfe 0xfd) are not valid UTF-8 must still be
        // refused.
        QTest::newRow("not UTF-8") << QString::fromLatin1(QByteArray("\xff\xfe\xfd").toBase64());
        // A non-ASCII character in the cipher is refused even though the rest of the text is valid
        // base64.
        QTest::newRow("non-ASCII") << QString::fromUtf8("ب0w=");
    }
    void decipherRejects()
    {
        QFETCH(QString, cipher);
        QVERIFY(!decodeJiamiData(cipher, TestSupport::kReplyKey).has_value());
    }
};

QTEST_GUILESS_MAIN(TestJsonText)
#include "tst_jsontext.moc"
