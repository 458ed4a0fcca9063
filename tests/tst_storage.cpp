// Local storage: the settings file, kept private to its owner, and the reply caches (the
// home copies and the payment QR code reused while it is fresh), kept apart from it.
#include "app/Log.h"
#include "app/ReplyCache.h"
#include "app/SettingsStore.h"
#include "app/StorageUtil.h"
#include "models/UserModels.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

namespace {
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

const QString kQrJson = QStringLiteral(
    R"({"code_url":"d2VpeGluOi8vd3hwYXkvYml6cGF5dXJsP3ByPUFiQzEyMw","out_trade_no":"T20240501"})");
} // namespace

class TestStorage : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        TestSupport::resetAppState();
        StorageUtil::setClock([this] { return m_now; });
    }

    // The settings file may hold the keyring-less token: it is created for its owner only,
    // in a folder of its owner's where it makes one, even when the umask would allow all,
    // and a world-readable file an older run left is made private before the next write.
    void settingsFileIsPrivate_data()
    {
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<bool>("olderFile");
        QTest::newRow("first run") << false << false;
        QTest::newRow("folder there, no file") << true << false;
        QTest::newRow("world-readable file from an older run") << true << true;
    }
    void settingsFileIsPrivate()
    {
        QFETCH(bool, folderExists);
        QFETCH(bool, olderFile);
        TestSupport::UmaskCleared anyPermissions;
        TestSupport::freshSettingsFile(folderExists, olderFile);
        const QString path = SettingsStore::userFilePath();
        const QString folder = QFileInfo(path).absolutePath();
        SettingsStore::setText("config_data", "{}");
        QCOMPARE(TestSupport::fileMode(path), 0600);
        QCOMPARE(TestSupport::fileMode(folder),
                 folderExists ? 0755 : 0700); // a folder the user made stays theirs
        SettingsStore::setText("config_data", R"({"V":true})");
        QCOMPARE(TestSupport::fileMode(path), 0600);
        SettingsStore::reset();
        QCOMPARE(SettingsStore::text("config_data"), QStringLiteral(R"({"V":true})"));
    }

    // The copies are kept apart from the settings file, which stays as it was.
    void homeCopies()
    {
        SettingsStore::setText("config_data", "{}");
        const QByteArray settingsBefore = fileBytes(SettingsStore::userFilePath());
        const QJsonArray cats{QJsonObject{{"id", 3}, {"text", QStringLiteral("كىنو")}}};
        StorageUtil::saveCatsData(cats);
        QCOMPARE(QJsonDocument::fromJson(ReplyCache::text("cats_data").toUtf8()).array(), cats);

        StorageUtil::saveTabData(7, QJsonArray{QJsonObject{{"ui_type", 1}}});
        StorageUtil::saveTabData(7, QJsonArray{QJsonObject{{"ui_type", 20}}});
        QCOMPARE(ReplyCache::text("tab_data_7"), QStringLiteral(R"([{"ui_type":20}])"));
        QVERIFY(!ReplyCache::contains("tab_data_8"));

        StorageUtil::saveTabData(9, QJsonArray{QJsonObject{{"name", QString(512 * 1024, QChar(0x626))}}});
        QVERIFY(ReplyCache::text("tab_data_9").size() > 512 * 1024);
        QCOMPARE(fileBytes(SettingsStore::userFilePath()), settingsBefore);
        QCOMPARE(SettingsStore::keys(), QStringList{"config_data"});
        // Under the cache location, one file per key.
        const QString cacheRoot = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        QVERIFY(ReplyCache::filePath("tab_data_9").startsWith(cacheRoot + '/'));
        QVERIFY(QFileInfo(ReplyCache::filePath("tab_data_9")).size() > 512 * 1024);
        QVERIFY(QFileInfo(ReplyCache::filePath("cats_data")).isFile());

        // A first page over the limit is not copied; other tabs keep theirs.
        StorageUtil::saveTabData(9, QJsonArray{QString(3 * 1024 * 1024, 'a')});
        QVERIFY(!ReplyCache::contains("tab_data_9"));
        QCOMPARE(ReplyCache::text("tab_data_7"), QStringLiteral(R"([{"ui_type":20}])"));
        QCOMPARE(fileBytes(SettingsStore::userFilePath()), settingsBefore);
    }

    // A reply over the limit is not kept, and the copy of the page before it goes too:
    // a copy is never older than the last page the service gave.
    void oversizedReplyIsNotKept_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("kept");
        const qsizetype max = ReplyCache::kMaxEntryBytes;
        QTest::newRow("at the limit") << QString(max, 'a') << true;
        QTest::newRow("one byte over") << QString(max + 1, 'a') << false;
        // Counted in UTF-8 bytes: two each, so over the limit with half as many letters.
        QTest::newRow("Uyghur letters, bytes over") << QString(max / 2 + 1, QChar(0x626)) << false;
        QTest::newRow("Uyghur letters, bytes at") << QString(max / 2, QChar(0x626)) << true;
        QTest::newRow("20 MB") << QString(20 * 1024 * 1024, 'a') << false;
    }
    void oversizedReplyIsNotKept()
    {
        QFETCH(QString, text);
        QFETCH(bool, kept);
        QVERIFY(ReplyCache::setText("tab_data_7", "[]"));
        QCOMPARE(ReplyCache::setText("tab_data_7", text), kept);
        QCOMPARE(ReplyCache::contains("tab_data_7"), kept);
        QCOMPARE(ReplyCache::text("tab_data_7"), kept ? text : QString());
    }

    // Keys are names, never paths: whatever they hold, every entry is one file right in
    // the cache's folder, nothing is written outside it, and distinct keys stay apart.
    void keysCannotEscapeTheFolder()
    {
        const QString folder = ReplyCache::folder();
        const QString parent = QFileInfo(folder).absolutePath();
        QVERIFY(QDir().mkpath(parent));
        const QStringList before =
            QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QStringList keys{"../escape",
                               "../../../../../../tmp/escape",
                               "/tmp/escape",
                               "a/b",
                               "a_b",
                               "..",
                               ".",
                               "",
                               "~",
                               "tab_data_-1",
                               "tab_data_3\n",
                               "ك/ي",
                               QString(300, 'k'),
                               QString(128, 'k'),
                               "qr_item_0d413ee51014250202367fbfdfb5ac09"};
        for (const QString &key : keys)
            QVERIFY2(ReplyCache::setText(key, "value of " + key), qPrintable(key));
        for (const QString &key : keys) {
            QCOMPARE(ReplyCache::text(key), "value of " + key);
            QCOMPARE(QFileInfo(ReplyCache::filePath(key)).absolutePath(), folder);
        }
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), keys.size());
        QCOMPARE(QDir(folder).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
        QStringList after = QDir(parent).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        after.removeOne(QFileInfo(folder).fileName());
        QCOMPARE(after, before);
        QVERIFY(!QFile::exists("/tmp/escape"));
        ReplyCache::remove("../escape");
        QVERIFY(!ReplyCache::contains("../escape"));
        QVERIFY(ReplyCache::contains("/tmp/escape"));
    }

    // The copies hold the user's payment orders (order number and payment address): they
    // are their owner's only, as the settings file is, whatever the umask; a folder and a
    // file an older run left open to others are closed by the next write.
    void replyCopiesArePrivate_data()
    {
        QTest::addColumn<bool>("olderRun");
        QTest::newRow("first run") << false;
        QTest::newRow("open folder and file from an older run") << true;
    }
    void replyCopiesArePrivate()
    {
        QFETCH(bool, olderRun);
        TestSupport::UmaskCleared anyPermissions;
        const QString folder = ReplyCache::folder();
        const QString k = StorageUtil::qrKey("vip_7", 1);
        QDir(folder).removeRecursively();
        if (olderRun) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755))); // rwxr-xr-x
            QFile old(ReplyCache::filePath("qr_item_" + k));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write(kQrJson.toUtf8());
            old.close();
            QVERIFY(old.setPermissions(QFileDevice::Permissions(0x6644))); // rw-r--r--
        }
        m_now = 1000;
        StorageUtil::saveQrItem("vip_7", 1, kQrJson);
        StorageUtil::saveCatsData(QJsonArray{1});
        QCOMPARE(TestSupport::fileMode(folder), 0700);
        for (const QString &key : {"qr_time_" + k, "qr_item_" + k, QStringLiteral("cats_data")})
            QCOMPARE(TestSupport::fileMode(ReplyCache::filePath(key)), 0600);
        QVERIFY(StorageUtil::loadQrItem("vip_7", 1));
    }

    // At sign-out every kept payment order goes (whose it is does not show in its hashed
    // key); the home copies stay.
    void droppingQrItemsKeepsTheOtherCopies()
    {
        m_now = 1000;
        StorageUtil::saveQrItem("vip_7", 1, kQrJson);
        StorageUtil::saveQrItem("vip_7", 2, kQrJson);
        StorageUtil::saveQrItem("vip_8", 1, kQrJson);
        StorageUtil::saveCatsData(QJsonArray{1});
        StorageUtil::saveTabData(3, QJsonArray{2});
        StorageUtil::dropQrItems();
        QStringList left = ReplyCache::keys();
        left.sort();
        QCOMPARE(left, (QStringList{"cats_data", "tab_data_3"}));
        QVERIFY(!StorageUtil::loadQrItem("vip_7", 1));
        QVERIFY(!StorageUtil::loadQrItem("vip_8", 1));
    }

    // Copies an older version left in the settings file are dropped at launch; the
    // settings themselves stay.
    void oldCopiesLeaveTheSettingsFile()
    {
        const QString qr = StorageUtil::qrKey("vip", 1);
        for (const QString &key : {QStringLiteral("cats_data"), QStringLiteral("tab_data_3"),
                                   QStringLiteral("tab_data_-1"), "qr_time_" + qr, "qr_item_" + qr})
            SettingsStore::setText(key, "[]");
        SettingsStore::setText("config_data", "{}");
        SettingsStore::setText("user_info", "{}");
        SettingsStore::setText("service/api_base", "http://127.0.0.1:1");
        StorageUtil::dropCopiesFromSettings();
        SettingsStore::reset();
        QStringList left = SettingsStore::keys();
        left.sort();
        QCOMPARE(left, (QStringList{"config_data", "service/api_base", "user_info"}));
    }

    // Keys are the MD5 of prefix_id (worked out with python3's hashlib), never the id.
    void qrKeys()
    {
        QCOMPARE(StorageUtil::qrKey("vip", 1), QStringLiteral("0d413ee51014250202367fbfdfb5ac09"));
        QCOMPARE(StorageUtil::qrKey("vip", 12), QStringLiteral("9b4530cb7ae7f1ac885455c41c3013a1"));
        m_now = 1000;
        StorageUtil::saveQrItem("vip", 12, kQrJson);
        QCOMPARE(ReplyCache::text("qr_item_9b4530cb7ae7f1ac885455c41c3013a1"), kQrJson);
        QVERIFY(ReplyCache::contains("qr_time_9b4530cb7ae7f1ac885455c41c3013a1"));
        QVERIFY(!StorageUtil::loadQrItem("vip", 1));
        QVERIFY(!StorageUtil::loadQrItem("svip", 12));
        QVERIFY(StorageUtil::loadQrItem("vip", 12));
    }

    void qrFreshness_data()
    {
        QTest::addColumn<double>("savedAt");
        QTest::addColumn<double>("readAt");
        QTest::addColumn<bool>("given");
        QTest::newRow("just saved") << 1000.0 << 1000.0 << true;
        QTest::newRow("539 s") << 1000.0 << 1539.0 << true;
        QTest::newRow("540 s") << 1000.0 << 1540.0 << false;
        QTest::newRow("539 whole seconds") << 1000.9 << 1539.9 << true;
        QTest::newRow("540 whole seconds") << 1000.9 << 1540.0 << false;
        QTest::newRow("saved in the future") << 5000.0 << 1000.0 << true;
    }
    void qrFreshness()
    {
        QFETCH(double, savedAt);
        QFETCH(double, readAt);
        QFETCH(bool, given);
        m_now = savedAt;
        StorageUtil::saveQrItem("vip", 1, kQrJson);
        m_now = readAt;
        const auto item = StorageUtil::loadQrItem("vip", 1);
        QCOMPARE(item.has_value(), given);
        if (given) {
            QCOMPARE(item->codeURL, QStringLiteral("d2VpeGluOi8vd3hwYXkvYml6cGF5dXJsP3ByPUFiQzEyMw"));
            QCOMPARE(item->outTradeNo, std::optional<QString>("T20240501"));
        } else {
            QVERIFY(ReplyCache::contains("qr_item_" + StorageUtil::qrKey("vip", 1))); // stale, not deleted
        }
    }

    void readingDoesNotRenew()
    {
        m_now = 1000;
        StorageUtil::saveQrItem("vip", 1, kQrJson);
        m_now = 1300;
        QVERIFY(StorageUtil::loadQrItem("vip", 1));
        m_now = 1540;
        QVERIFY(!StorageUtil::loadQrItem("vip", 1));
        StorageUtil::saveQrItem("vip", 1, kQrJson); // a fresh code starts the time again
        m_now = 2079;
        QVERIFY(StorageUtil::loadQrItem("vip", 1));
    }

    void emptyTextForgets()
    {
        m_now = 1000;
        StorageUtil::saveQrItem("vip", 1, kQrJson);
        StorageUtil::saveQrItem("vip", 2, kQrJson);
        StorageUtil::saveQrItem("vip", 1, QString());
        QVERIFY(!ReplyCache::contains("qr_time_" + StorageUtil::qrKey("vip", 1)));
        QVERIFY(!ReplyCache::contains("qr_item_" + StorageUtil::qrKey("vip", 1)));
        QVERIFY(!StorageUtil::loadQrItem("vip", 1));
        QVERIFY(StorageUtil::loadQrItem("vip", 2));
    }

    void unusableEntriesGiveNothing_data()
    {
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("logsDecodeError");
        QTest::newRow("no time") << QString() << kQrJson << false;
        QTest::newRow("no item") << "1000" << QString() << false;
        QTest::newRow("id is a number") << "1000"
                                        << R"({"code_url":"x","id":5})" << true;
        QTest::newRow("not JSON") << "1000"
                                  << "{oops" << true;
    }
    void unusableEntriesGiveNothing()
    {
        QFETCH(QString, time);
        QFETCH(QString, item);
        QFETCH(bool, logsDecodeError);
        m_now = 1000;
        const QString k = StorageUtil::qrKey("vip", 1);
        if (!time.isEmpty())
            ReplyCache::setText("qr_time_" + k, time);
        if (!item.isEmpty())
            ReplyCache::setText("qr_item_" + k, item);
        LogCapture log;
        QVERIFY(!StorageUtil::loadQrItem("vip", 1));
        QCOMPARE(!log.lines().filter("to model err : ").isEmpty(), logsDecodeError);
    }

private:
    double m_now = 0;
};

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
