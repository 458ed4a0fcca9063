// Local storage: the settings file, kept private to its owner, and the caches (the home
// copies and the payment QR code reused while it is fresh).
#include "app/Log.h"
#include "app/SettingsStore.h"
#include "app/StorageUtil.h"
#include "models/UserModels.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTest>
#include <sys/stat.h>

namespace {
int modeOf(const QString &path)
{
    struct stat st{};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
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
        const mode_t mask = ::umask(0);
        auto restoreMask = qScopeGuard([mask] { ::umask(mask); });
        const QString path = SettingsStore::userFilePath();
        const QString folder = QFileInfo(path).absolutePath();
        SettingsStore::reset();
        QDir(folder).removeRecursively();
        if (folderExists) {
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions(0x7755))); // rwxr-xr-x
        }
        if (olderFile) {
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("[General]\nuser_info={}\n");
            old.close();
            QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions(0x6644))); // rw-r--r--
        }
        SettingsStore::setText("config_data", "{}");
        QCOMPARE(modeOf(path), 0600);
        QCOMPARE(modeOf(folder), folderExists ? 0755 : 0700); // a folder the user made stays theirs
        SettingsStore::setText("config_data", R"({"V":true})");
        QCOMPARE(modeOf(path), 0600);
        SettingsStore::reset();
        QCOMPARE(SettingsStore::text("config_data"), QStringLiteral(R"({"V":true})"));
    }

    void homeCopies()
    {
        const QJsonArray cats{QJsonObject{{"id", 3}, {"text", QStringLiteral("كىنو")}}};
        StorageUtil::saveCatsData(cats);
        QCOMPARE(QJsonDocument::fromJson(SettingsStore::text("cats_data").toUtf8()).array(), cats);

        StorageUtil::saveTabData(7, QJsonArray{QJsonObject{{"ui_type", 1}}});
        StorageUtil::saveTabData(7, QJsonArray{QJsonObject{{"ui_type", 20}}});
        QCOMPARE(SettingsStore::text("tab_data_7"), QStringLiteral(R"([{"ui_type":20}])"));
        QVERIFY(!SettingsStore::contains("tab_data_8"));
    }

    // Keys are the MD5 of prefix_id (worked out with python3's hashlib), never the id.
    void qrKeys()
    {
        QCOMPARE(StorageUtil::qrKey("vip", 1), QStringLiteral("0d413ee51014250202367fbfdfb5ac09"));
        QCOMPARE(StorageUtil::qrKey("vip", 12), QStringLiteral("9b4530cb7ae7f1ac885455c41c3013a1"));
        m_now = 1000;
        StorageUtil::saveQrItem("vip", 12, kQrJson);
        QCOMPARE(SettingsStore::text("qr_item_9b4530cb7ae7f1ac885455c41c3013a1"), kQrJson);
        QVERIFY(SettingsStore::contains("qr_time_9b4530cb7ae7f1ac885455c41c3013a1"));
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
            QVERIFY(SettingsStore::contains("qr_item_" + StorageUtil::qrKey("vip", 1))); // stale, not deleted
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
        QVERIFY(!SettingsStore::contains("qr_time_" + StorageUtil::qrKey("vip", 1)));
        QVERIFY(!SettingsStore::contains("qr_item_" + StorageUtil::qrKey("vip", 1)));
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
            SettingsStore::setText("qr_time_" + k, time);
        if (!item.isEmpty())
            SettingsStore::setText("qr_item_" + k, item);
        LogCapture log;
        QVERIFY(!StorageUtil::loadQrItem("vip", 1));
        QCOMPARE(!log.lines().filter("to model err : ").isEmpty(), logsDecodeError);
    }

private:
    double m_now = 0;
};

QTEST_GUILESS_MAIN(TestStorage)
#include "tst_storage.moc"
