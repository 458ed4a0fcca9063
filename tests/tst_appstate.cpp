// App-wide state: the stored configuration across runs.
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "app/SettingsStore.h"
#include "support/TestSupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QTest>

namespace {
// What a new process sees: fresh statics, the settings file read again.
void restart()
{
    Consts::reset();
    SettingsStore::reset();
}

// Builds {config: {LABELS: {vip: {src, src_zh}}}} and adds the key "V" only when v is defined, so
// the "missing" row stores no V at all.
QJsonObject configWith(const QJsonValue &v)
{
    QJsonObject data{
        {"config", QJsonObject{{"LABELS", QJsonObject{{"vip", QJsonObject{{"src", "/l/vip.svg"},
                                                                          {"src_zh", "/l/vip_zh.svg"}}}}}}}};
    if (!v.isUndefined())
        data.insert("V", v);
    return data;
}
} // namespace

class TestAppState : public QObject
{
    Q_OBJECT
private slots:
    void init() { TestSupport::resetAppState(); }

    void saveConfigSetsV_data()
    {
        QTest::addColumn<QJsonValue>("v");
        QTest::addColumn<bool>("expected");
        // Only a boolean true or the number 1 counts. The string "true" and a missing key both
        // give false.
        QTest::newRow("true") << QJsonValue(true) << true;
        QTest::newRow("1") << QJsonValue(1) << true;
        QTest::newRow("false") << QJsonValue(false) << false;
        QTest::newRow("0") << QJsonValue(0) << false;
        QTest::newRow("text") << QJsonValue("true") << false;
        QTest::newRow("missing") << QJsonValue(QJsonValue::Undefined) << false;
    }
    void saveConfigSetsV()
    {
        QFETCH(QJsonValue, v);
        QFETCH(bool, expected);
        // Set to the opposite of the expected value first, so the comparison shows that saveConfig
        // wrote V.
        Consts::V = !expected;
        Application app;
        LogCapture log;
        app.saveConfig(configWith(v));
        QCOMPARE(Consts::V, expected);
        // Exactly one log line, holding the resulting flag as text.
        QCOMPARE(log.lines(), QStringList{expected ? "true" : "false"});
        QCOMPARE(Consts::LABELS.value("vip").toObject().value("src").toString(),
                 QStringLiteral("/l/vip.svg"));
    }

    void configSurvivesARestartButVDoesNot()
    {
        {
            // This scope ends the first Application before the restart.
            Application app;
            app.saveConfig(configWith(true));
        }
        // Copied before the restart, because restart resets the statics.
        const QJsonObject saved = Consts::config;
        restart();
        Application app;
        app.loadConfig();
        QCOMPARE(Consts::config, saved);
        QCOMPARE(Consts::LABELS, saved.value("config").toObject().value("LABELS").toObject());
        // The config was saved with V true, but loading it back does not restore V.
        QCOMPARE(Consts::V, false);
    }

    void loadConfigIgnoresWhatIsNotAnObject_data()
    {
        QTest::addColumn<QString>("stored");
        // A null string stores nothing. The other rows store text that holds no usable object; an
        // empty object is treated the same way.
        QTest::newRow("nothing") << QString();
        QTest::newRow("empty object") << "{}";
        QTest::newRow("list") << "[1]";
        QTest::newRow("garbage") << "{oops";
    }
    void loadConfigIgnoresWhatIsNotAnObject()
    {
        QFETCH(QString, stored);
        if (!stored.isNull())
            SettingsStore::setText("config_data", stored);
        // A marker value, so the test can show that loadConfig leaves LABELS alone.
        Consts::LABELS = QJsonObject{{"keep", 1}};
        Application().loadConfig();
        QCOMPARE(Consts::LABELS, (QJsonObject{{"keep", 1}}));
        QVERIFY(Consts::config.isEmpty());
    }

    // The settings file is rewritten whole on every write, and holds the keyring-less
    // token: a configuration too large to be a real one is used, not kept there, and an
    // older copy goes so that a later failure does not bring back an outdated one.
    void oversizedConfigIsNotKept()
    {
        Application app;
        // A first save that stays small, so there is an older stored copy that the large save must
        // remove.
        app.saveConfig(configWith(false));
        QVERIFY(SettingsStore::contains("config_data"));
        QJsonObject big = configWith(true);
        // 3 * 1024 * 1024 = 3,145,728 characters, far above the 64 KiB limit checked for the file
        // below.
        big.insert("notice", QString(3 * 1024 * 1024, QLatin1Char('x')));
        app.saveConfig(big);
        // The large config is still applied in memory, V included.
        QCOMPARE(Consts::config, big);
        QCOMPARE(Consts::V, true);
        QVERIFY(!SettingsStore::contains("config_data"));
        QVERIFY(QFileInfo(SettingsStore::userFilePath()).size() < 64 * 1024);

        restart();
        Application().loadConfig();
        QVERIFY(Consts::config.isEmpty());
    }

    void labelsNeedObjects()
    {
        Application app;
        // LABELS as an array, and config as a string, both leave LABELS empty.
        app.saveConfig(QJsonObject{{"config", QJsonObject{{"LABELS", QJsonArray{1}}}}});
        QVERIFY(Consts::LABELS.isEmpty());
        app.saveConfig(QJsonObject{{"config", "text"}});
        QVERIFY(Consts::LABELS.isEmpty());
    }
};

// Runs on a core application with no GUI.
QTEST_GUILESS_MAIN(TestAppState)
#include "tst_appstate.moc"
