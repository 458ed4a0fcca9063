// Request signing and the play-address key token, against vectors worked out by
// tests/fixtures/signing_vectors.py (python's hashlib, base64 and json), not by this code.
#include "app/DictExt.h"
#include "app/Log.h"
#include "app/ServiceSettings.h"
#include "app/StringExt.h"
#include "support/TestSupport.h"

#include <QTest>

namespace {
// 1765000000.1239 s, and 0.9 s and 0.9 ms past whole units.
constexpr qint64 kClock = 1765000000123900;
// kNearSecond is 1765000000.9 s in microseconds. The millisecond signer keeps it as 1765000000900,
// and the URL signer cuts it to 1765000000 s, the same second as kClock.
constexpr qint64 kNearSecond = 1765000000900000;
// kNearMilli is 900 µs past a whole millisecond. Dividing 1765000000000900 by 1000 and truncating
// gives 1765000000000, so the fraction must be dropped, not rounded up.
constexpr qint64 kNearMilli = 1765000000000900;

// Nine entries given out of key order. The signer sorts them, and it adds appId, timestamp and
// sign, so the signed map holds 12.
SignParams progressReport()
{
    return SignParams{{QStringLiteral("terminal"), qint64(4)},    {QStringLiteral("movieId"), qint64(1002)},
                      {QStringLiteral("setIndex"), qint64(3)},    {QStringLiteral("curSec"), qint64(125)},
                      {QStringLiteral("action"), qint64(2)},      {QStringLiteral("userId"), qint64(880012)},
                      {QStringLiteral("movieType"), qint64(2)},   {QStringLiteral("duration"), qint64(2700)},
                      {QStringLiteral("resolution"), QStringLiteral("1080p")}};
}

// Four entries. signUrlParams adds appId, timeStamp and sign to give seven, and keyToken
// overwrites user and mid per row.
SignParams keyTokenEntries()
{
    return SignParams{{QStringLiteral("terminal"), QStringLiteral("mac-tv")},
                      {QStringLiteral("version"), qint64(2002)},
                      {QStringLiteral("user"), qint64(880012)},
                      {QStringLiteral("mid"), qint64(1002)}};
}

// Only the Base64 alphabet changes. Every other setting is copied from the current ones and
// written back unchanged.
void setAlphabet(const QString &alphabet)
{
    ServiceSettings settings = ServiceSettings::current();
    settings.keyTokenAlphabet = alphabet;
    ServiceSettings::set(settings);
}
} // namespace

class TestSigning : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestSupport::resetAppState(); }

    void sortedJsonEscapesAndOrders()
    {
        const SignParams params{{QStringLiteral("b"), QStringLiteral("x/y")},
                                {QStringLiteral("a"), qint64(1)},
                                {QStringLiteral("C"), QStringLiteral("q\"u\\o")},
                                {QStringLiteral("mid"), qint64(-5)},
                                {QStringLiteral("name"), QStringLiteral("ئۇيغۇر\n\t\x01")},
                                {QStringLiteral("Z"), QString()}};
        QCOMPARE(sortedJsonString(params),
                 QStringLiteral("{\"C\":\"q\\\"u\\\\o\",\"Z\":\"\",\"a\":1,\"b\":\"x\\/y\",\"mid\":-5,"
                                "\"name\":\"ئۇيغۇر\\n\\t\\u0001\"}"));
    }

    void playingSigner_data()
    {
        QTest::addColumn<qint64>("clock");
        QTest::addColumn<qint64>("timestamp");
        QTest::addColumn<QString>("sign");
        QTest::newRow("fixed clock") << kClock << qint64(1765000000123) << "a4b798e9029d01af9e5601adf05f9e6a";
        QTest::newRow("0.9 ms past is cut") << kNearMilli << qint64(1765000000000)
                                            << "6fd9fe3765f6f1dbed7fa73c2d4678d9";
        QTest::newRow("0.9 s past keeps ms") << kNearSecond << qint64(1765000000900)
                                             << "c69ef1906feed19d0d39666825f1204d";
    }
    // The text that is hashed is each pair as key=value in key order, joined by &, with secret=
    // appended last rather than sorted in. The sign is the md5 of that text plus the secret.
    void playingSigner()
    {
        QFETCH(qint64, clock);
        QFETCH(qint64, timestamp);
        QFETCH(QString, sign);
        LogCapture log;
        const SignParams signedParams = signPlayingParams(progressReport(), clock);
        QCOMPARE(signedParams.value(QStringLiteral("appId")).toString(), QStringLiteral("65010405"));
        QCOMPARE(signedParams.value(QStringLiteral("timestamp")).toLongLong(), timestamp);
        QCOMPARE(signedParams.value(QStringLiteral("sign")).toString(), sign);
        // The three added keys are appId, timestamp and sign; none of the report's keys is
        // dropped.
        QCOMPARE(signedParams.size(), progressReport().size() + 3);
        // The joined text is logged with the secret masked; no signature reaches the log.
        const QString joined = QStringLiteral("action=2&appId=65010405&curSec=125&duration=2700&movieId=1002&"
                                              "movieType=2&resolution=1080p&setIndex=3&terminal=4&timestamp=%1&"
                                              "userId=880012&secret=")
                                   .arg(timestamp);
        // Exactly one line is logged, and it ends in four asterisks where the secret would be.
        QCOMPARE(log.lines(), QStringList{joined + QStringLiteral("****")});
        // This recomputes the hash in the test, so a wrong expected value in the data rows cannot
        // pass unnoticed.
        QCOMPARE(md5(joined + TestSupport::kProgressSecret), sign);
        const QString all = log.lines().join(QLatin1Char('\n'));
        QVERIFY(!all.contains(TestSupport::kProgressSecret));
        QVERIFY(!all.contains(sign));
    }

    void urlSigner_data()
    {
        QTest::addColumn<qint64>("clock");
        QTest::newRow("fixed clock") << kClock;
        QTest::newRow("0.9 s past is cut") << kNearSecond;
        QTest::newRow("0.9 ms past") << kNearMilli;
    }
    // All three clock rows truncate to the second 1765000000, so one expected sign fits every row.
    void urlSigner()
    {
        QFETCH(qint64, clock);
        LogCapture log;
        SignParams stale = keyTokenEntries();
        // A caller's own entries of the signer's keys are replaced, not signed over.
        stale.insert(QStringLiteral("appId"), QStringLiteral("1"));
        stale.insert(QStringLiteral("sign"), QStringLiteral("old"));
        // The stale appId "1" and sign "old" must not show up in the joined text. The expected
        // text carries appId=8666 and no sign.
        const SignParams signedParams = signUrlParams(stale, clock);
        const QString joined = QStringLiteral(
            "appId=8666&mid=1002&terminal=mac-tv&timeStamp=1765000000&user=880012&version=2002&appKey=");
        QCOMPARE(signedParams.value(QStringLiteral("appId")).toString(), QStringLiteral("8666"));
        QCOMPARE(signedParams.value(QStringLiteral("timeStamp")).toLongLong(), qint64(1765000000));
        QCOMPARE(signedParams.value(QStringLiteral("sign")).toString(),
                 QStringLiteral("cb24f248c3c2efb50791d4cf56722bcc"));
        QCOMPARE(md5(joined + TestSupport::kKeyTokenKey), QStringLiteral("cb24f248c3c2efb50791d4cf56722bcc"));
        // Seven means the four entries plus appId, timeStamp and sign. The caller's appId and sign
        // were replaced in place, not added beside.
        QCOMPARE(signedParams.size(), 7);
        // Unlike the playing signer, the URL signer writes nothing to the log.
        QVERIFY(log.lines().isEmpty());
    }

    // Padding stays '=' in both alphabets: one byte gives two '=', two bytes give one, three give
    // none. The last row is chosen so that the standard output holds both '+' and '/'.
    void base64BothAlphabets_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("standard");
        QTest::addColumn<QString>("own");
        QTest::newRow("empty") << "" << "" << "";
        QTest::newRow("one byte") << "a" << "YQ==" << "NJ==";
        QTest::newRow("two bytes") << "ab" << "YWI=" << "NVO=";
        QTest::newRow("three bytes") << "abc" << "YWJj" << "NVPp";
        QTest::newRow("non-ASCII") << "ئۇيغۇر" << "2Kbbh9mK2Lrbh9ix" << "0Awwi3dA0Skwi3ob";
        QTest::newRow("plus and slash") << "?>>~~~" << "Pz4+fn5+" << "Hm82yf72";
    }
    void base64BothAlphabets()
    {
        QFETCH(QString, text);
        QFETCH(QString, standard);
        QFETCH(QString, own);
        QCOMPARE(base64Encode(false, text), standard);
        QCOMPARE(base64Encode(true, text), own);
    }

    // Both tokens are compared whole. The long shared prefix in the rows is expected output, not a
    // copy error.
    void keyToken_data()
    {
        QTest::addColumn<qint64>("user");
        QTest::addColumn<qint64>("mid");
        QTest::addColumn<QString>("iv");
        QTest::addColumn<QString>("token");
        QTest::newRow("member") << qint64(880012) << qint64(1002) << "DpJbGZe9D0T+FUFsNmN/NmT9DpQ8NpWaNdJnDUMpNZT="
                                << "tnPieIWPMEO6Opu0FpNoSEPhroO6OaKvLdPIVdX7KRWXA/MCKfFGwX7eS/7zCRsTeYT8ZfWBNX7aLd7TCX+"
                                   "vZshXHLOlOd+hMEO6DZQvDovoe0sfwoO6OdFoDpKdDpJ8NmFpDdCdNpXvFmabMRKpMpX0FmOnNdFpOovorU"
                                   "CnwVsxNVvoGoPzNVDzrINoSEP/qV+sX9KiwBQoGpT9FpXvDRQvDRQlOfCmMBOoGpu8DRQbDovordCne0sc"
                                   "woO6DpQvDf/=";
        QTest::newRow("signed out") << qint64(0) << qint64(1009) << "FRFiDpCiFpN9D0DnGRTvNpKdNZu/GUNvDZa0MdCaFdX="
                                    << "tnPieIWPMEO6Opu0FpNoSEPhroO6OaMLKdsTeTFhKfWGGXJvKU7IXsK0ZfWSMT7qrCvcK+CGraKqNZWF"
                                       "MTFiKdKNHLOlOd+hMEO6DZQvGLvoe0sfwoO6OdD7NVPaGUO+MZrpFZFaDpCdFZCdNpQ9DUCaGZMdDmWs"
                                       "OovorUCnwVsxNVvoGoPzNVDzrINoSEP/qV+sX9KiwBQoGpT9FpXvDRQvDRQlOfCmMBOoGpQlOfMsefFh"
                                       "w08oGpOvDRP3";
    }
    void keyToken()
    {
        QFETCH(qint64, user);
        QFETCH(qint64, mid);
        QFETCH(QString, iv);
        QFETCH(QString, token);
        // md5 here yields 32 hex characters. Base64 of 32 bytes is 11 groups of 4, which is 44
        // characters, and since 32 mod 3 is 2 it ends in exactly one '='.
        QCOMPARE(iv.size(), 44);
        QVERIFY(iv.endsWith(QLatin1Char('=')));
        // The iv is the own-alphabet Base64 of the md5 of the first JSON text.
        SignParams first = keyTokenEntries();
        first.insert(QStringLiteral("user"), user);
        first.insert(QStringLiteral("mid"), mid);
        // The iv is rebuilt from the URL-signed entries at kClock, so the token's first stage is
        // checked apart from the full token.
        QCOMPARE(base64Encode(true, md5(sortedJsonString(signUrlParams(first, kClock)))), iv);
        QCOMPARE(urlKeyToken(user, mid, kClock), token);
    }

    // Each row starts from the first 63 characters of the good alphabet, except the empty one. The
    // 64th character it adds is what the row's name says.
    void badAlphabetGivesNoTokenAndSaysSoOnce_data()
    {
        QTest::addColumn<QString>("alphabet");
        QTest::newRow("missing") << "";
        QTest::newRow("63 characters") << TestSupport::kKeyTokenAlphabet.left(63);
        QTest::newRow("padding inside") << TestSupport::kKeyTokenAlphabet.left(63) + QLatin1Char('=');
        QTest::newRow("repeated character") << TestSupport::kKeyTokenAlphabet.left(63) + QLatin1Char('Q');
        QTest::newRow("non-ASCII") << TestSupport::kKeyTokenAlphabet.left(63) + QStringLiteral("ئ");
        QTest::newRow("other characters") << TestSupport::kKeyTokenAlphabet.left(63) + QLatin1Char('-');
    }
    // The own-alphabet encode and the token both come back empty, yet the log holds one line, not
    // two.
    void badAlphabetGivesNoTokenAndSaysSoOnce()
    {
        QFETCH(QString, alphabet);
        setAlphabet(alphabet);
        LogCapture log;
        QCOMPARE(base64Encode(true, QStringLiteral("abc")), QString());
        QCOMPARE(urlKeyToken(880012, 1002, kClock), QString());
        QCOMPARE(log.lines().size(), 1);
        // The line is identified by its leading setting name and a space; the rest of its wording
        // is not pinned.
        QVERIFY(log.lines().constFirst().startsWith(QStringLiteral("key_token_alphabet ")));
        // The standard alphabet does not depend on it.
        QCOMPARE(base64Encode(false, QStringLiteral("abc")), QStringLiteral("YWJj"));
    }

    // kClock and kNearSecond fall in the same second, 1765000000, so their tokens match. Adding
    // 1000000 µs moves to the next second and must change the token.
    void clockMovesTheToken()
    {
        QCOMPARE(urlKeyToken(880012, 1002, kClock), urlKeyToken(880012, 1002, kNearSecond));
        QVERIFY(urlKeyToken(880012, 1002, kClock) != urlKeyToken(880012, 1002, kClock + 1000000));
        // Without a clock argument the token is still produced.
        QVERIFY(!urlKeyToken(880012, 1002).isEmpty());
    }
};

// Only non-GUI Qt classes are used, so a core application suffices.
QTEST_GUILESS_MAIN(TestSigning)
#include "tst_signing.moc"
