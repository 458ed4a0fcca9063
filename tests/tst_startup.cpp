// Start-up: the gate's three outcomes, the window's size rules and title.
#include "app/AppWindow.h"
#include "app/Consts.h"
#include "app/EventBus.h"
#include "app/Log.h"
#include "app/MainView.h"
#include "app/ServiceSettings.h"
#include "app/SettingsStore.h"
#include "app/TovrinForMacApp.h"
#include "home/HeaderBar.h"
#include "home/HeaderChip.h"
#include "home/HomeView.h"
#include "support/Drawn.h"
#include "widgets/Colors.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSizeF>
#include <QTest>
#include <QWindow>

// init resets the app state and starts a new fake service before every test, and cleanup stops it,
// so scripted answers never carry over.
class TestStartup : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;

private slots:
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
    }
    void cleanup() { m_server.reset(); }

    void freshConfigurationOpensTheHome()
    {
        LogCapture log;
        TovrinForMacApp app;
        app.show();
        // These are the first four log lines of a successful gate, in order. After them the
        // reply's configuration is live in Consts and stored under config_data.
        QTRY_VERIFY_WITH_TIMEOUT(app.mainView()->showHome(), 10000);
        QCOMPARE(log.lines().mid(0, 4),
                 (QStringList{"开始Config 请求...", "false", "Config已更新!", "Start Main !"}));
        QVERIFY(!app.mainView()->showLang());
        QVERIFY(Consts::LABELS.contains("vip"));
        QVERIFY(SettingsStore::text("config_data").contains("LABELS"));
        QCOMPARE(Consts::appVersion, QStringLiteral(TOVRIN_VERSION));
    }

    void noReplyFallsBackToTheStoredConfiguration()
    {
        // The stored configuration has V true and a "hot" label, while the service answers 502.
        SettingsStore::setText("config_data", R"({"V":true,"config":{"LABELS":{"hot":{"src":"/h.svg"}}}})");
        m_server->script("/tvapi/Index/getAppConfig", DevServer::Answer{502, "bad gateway", "text/plain", 0});
        LogCapture log;
        TovrinForMacApp app;
        app.show();
        QTRY_VERIFY_WITH_TIMEOUT(app.mainView()->showHome(), 10000);
        QCOMPARE(log.lines().size(), 4);
        QCOMPARE(log.lines().at(0), QStringLiteral("开始Config 请求..."));
        // The second line is a request error whose text starts with the failed URL.
        QVERIFY(log.lines().at(1).startsWith("异常请求 : [URL : ["));
        QCOMPARE(log.lines().mid(2), (QStringList{"Config 请求失败!", "Start Main !"}));
        QVERIFY(Consts::LABELS.contains("hot"));
        QCOMPARE(Consts::V, false); // V is never restored from the store
    }

    // A service address without a scheme forms no URL: the request still fails, so the
    // gate closes on the stored configuration rather than spinning for good.
    void unformedServiceAddressFallsBackToTheStoredConfiguration()
    {
        SettingsStore::setText("config_data", R"({"V":false,"config":{"LABELS":{"hot":{"src":"/h.svg"}}}})");
        SettingsStore::setText("service/api_base", QStringLiteral("127.0.0.1:%1").arg(m_server->port()));
        ServiceSettings::reload();
        LogCapture log;
        TovrinForMacApp app;
        app.show();
        QTRY_VERIFY_WITH_TIMEOUT(app.mainView()->showHome(), 10000);
        QCOMPARE(log.lines().mid(0, 3),
                 (QStringList{"开始Config 请求...", "Config 请求失败!", "Start Main !"}));
        QVERIFY(Consts::LABELS.contains("hot"));
        QVERIFY(m_server->requests().isEmpty());
    }

    void otherCodesLeaveTheGateStanding_data()
    {
        QTest::addColumn<QByteArray>("body");
        // The rows are code 0, and code 1 whose data is a list rather than an object.
        QTest::newRow("code 0") << QByteArray(R"({"code":0,"msg":"no","data":{},"isJiami":0})");
        QTest::newRow("code 1 without object")
            << QByteArray(R"({"code":1,"msg":"ok","data":[],"isJiami":0})");
    }
    void otherCodesLeaveTheGateStanding()
    {
        QFETCH(QByteArray, body);
        m_server->script("/tvapi/Index/getAppConfig", DevServer::Answer{200, body, "application/json", 0});
        LogCapture log;
        TovrinForMacApp app;
        app.show();
        // The test waits for exactly one config request. The 500 ms that follow give any further
        // log line or retry time to show.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo("/tvapi/Index/getAppConfig").size(), 1, 10000);
        QTest::qWait(500);
        QCOMPARE(log.lines(), QStringList{"开始Config 请求..."});
        QVERIFY(app.mainView()->showLang());
        QVERIFY(app.mainView()->gate()->isVisible());
        QCOMPARE(m_server->requestsTo("/tvapi/Index/getAppConfig").size(), 1); // no retry
    }

    void windowMinimumAndLaunchSize()
    {
        TovrinForMacApp app;
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        // The 500×300 resize below is held at the 1002×642 minimum. The screen size in Consts
        // still reads the 1280×800 launch size.
        QCOMPARE(app.window()->minimumSize(), QSize(1002, 642));
        app.window()->resize(500, 300);
        QVERIFY(app.window()->width() >= 1002 && app.window()->height() >= 642);
        QCOMPARE(Consts::screenWidth, 1280.0);
        QCOMPARE(Consts::screenHeight, 800.0);
    }

    // The window carries the program's display name as its title, down to the platform
    // window the window manager reads it from.
    void windowHasTheDisplayNameAsItsTitle()
    {
        TovrinForMacApp app;
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("TovrinTV"));
        QCOMPARE(app.window()->windowTitle(), QStringLiteral("TovrinTV"));
        QVERIFY(app.window()->windowHandle());
        QCOMPARE(app.window()->windowHandle()->title(), QStringLiteral("TovrinTV"));
    }

    void resizeIsPassedOnAtMostEveryThirdOfASecond()
    {
        TovrinForMacApp app;
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        QTRY_VERIFY_WITH_TIMEOUT(app.mainView()->showHome(), 10000);
        EventTarget target;
        QList<QSizeF> posted;
        EventBus::on(&target, "window_size_changed", [&](const QVariant &v) { posted << v.toSizeF(); });

        LogCapture log;
        app.window()->resize(1300, 810);
        // Nothing is posted within 100 ms of the resize; a single post follows. The log line uses
        // sizeText's one-decimal form.
        QTest::qWait(100);
        QVERIFY(posted.isEmpty());
        QTRY_COMPARE(posted.size(), 1);
        QTest::qWait(400);
        QCOMPARE(posted, QList<QSizeF>{QSizeF(1300, 810)});
        QCOMPARE(log.lines(), QStringList{"onChange Size : (1300.0, 810.0)"});
        QCOMPARE(Consts::screenWidth, 1300.0);

        // A steady drag: one update per period, never restarted, the last size applied last.
        // A restarted debounce would post once; a machine that runs slow only stretches the drag.
        posted.clear();
        // Twenty resizes 50 ms apart take about 1000 ms, and periods counts how many debounce
        // periods fit in the real elapsed time. For example, 1000 ms over a 300 ms period gives 3,
        // allowing at most 5 posts.
        QElapsedTimer drag;
        drag.start();
        for (int i = 1; i <= 20; ++i) {
            app.window()->resize(1300 + i * 10, 810);
            QTest::qWait(50);
        }
        const qint64 periods = drag.elapsed() / AppWindow::kResizeDebounceMs;
        QTest::qWait(500);
        QVERIFY2(posted.size() >= 2 && posted.size() <= periods + 2,
                 qPrintable(QStringLiteral("%1 posts in %2 periods").arg(posted.size()).arg(periods)));
        // The last resize was 1300 + 20 × 10 = 1500 wide.
        QCOMPARE(posted.last(), QSizeF(1500, 810));
        QCOMPARE(Consts::screenWidth, 1500.0);
    }

    // The home screen is made while the gate waits for its reply, hidden and asking for
    // nothing; it is shown and started (its requests, its slide) when the gate closes.
    // A configuration that changes V meanwhile changes the header made before it came.
    void homeMadeWhileTheGateWaits_data()
    {
        QTest::addColumn<bool>("v");
        QTest::newRow("V off") << false;
        QTest::newRow("V on") << true;
    }
    void homeMadeWhileTheGateWaits()
    {
        QFETCH(bool, v);
        // The body is a code 1 reply whose V follows the row, with empty LABELS.
        const QByteArray body = QByteArray(R"({"code":1,"msg":"ok","isJiami":0,"data":{"V":)") +
                                (v ? "true" : "false") + R"(,"config":{"LABELS":{}}}})";
        m_server->script("/tvapi/Index/getAppConfig", DevServer::Answer{200, body, "application/json", 800});
        // The factory makes a HomeView as the home content, which lets findChild reach it before
        // the gate closes.
        TovrinForMacApp app([](Application *a, QWidget *parent) { return new HomeView(a, parent); });
        app.show();
        QVERIFY(QTest::qWaitForWindowExposed(app.window()));
        MainView *main = app.mainView();
        QTRY_VERIFY(main->findChild<HomeView *>());
        HomeView *made = main->findChild<HomeView *>();
        // While the reply is held back, the gate is showing, home() is still null, the made view
        // is hidden, and no categories request has gone out.
        QVERIFY(main->showLang());
        QVERIFY(!main->home());
        QVERIFY(!made->isVisible());
        QVERIFY(m_server->requestsTo("/tvapi/Index/getCats").isEmpty());
        // Only the gate is drawn: the header's place shows the plain background.
        const QRect headerPlace(QPoint(0, 0), QSize(main->width(), made->header()->sizeHint().height()));
        const QImage gate = app.window()->grab(headerPlace).toImage();
        QCOMPARE(gate.pixelColor(gate.width() / 2, gate.height() / 2), namedColor(QStringLiteral("Bg2")));
        QCOMPARE(gate.pixelColor(20, gate.height() / 2), namedColor(QStringLiteral("Bg2")));

        QTRY_VERIFY_WITH_TIMEOUT(main->showHome(), 10000);
        QCOMPARE(main->home(), made);
        // Once shown, the home view fills the main view's rect in window coordinates.
        QTRY_COMPARE_WITH_TIMEOUT(TestSupport::inWindow(made), main->rect(), 5000);
        QTRY_VERIFY(!m_server->requestsTo("/tvapi/Index/getCats").isEmpty());
        QStringList paths;
        for (const DevServer::Request &request : m_server->requests())
            paths << request.path;
        // The config request comes before the first categories request, and only one HomeView is
        // ever made.
        QVERIFY(paths.indexOf("/tvapi/Index/getAppConfig") < paths.indexOf("/tvapi/Index/getCats"));
        QCOMPARE(main->findChildren<HomeView *>().size(), 1);

        HeaderBar *header = made->header();
        // The vip chip exists only when V is false, and each chip that exists lies inside the
        // window.
        QCOMPARE(header->vipChip() != nullptr, !v);
        const QRect window = main->window()->rect();
        QVERIFY(window.contains(TestSupport::inWindow(header->accountChip())));
        if (!v)
            QVERIFY(window.contains(TestSupport::inWindow(header->vipChip())));
        // The chips of the header made first are gone, not drawn beside the new ones.
        QTRY_COMPARE(header->findChildren<HeaderChip *>().size(), v ? 4 : 5);
    }

    void sizeText()
    {
        // The text always has one decimal: 1280 gives "1280.0", and 1280.5 keeps its half.
        QCOMPARE(AppWindow::sizeText(QSizeF(1280, 720)), QStringLiteral("(1280.0, 720.0)"));
        QCOMPARE(AppWindow::sizeText(QSizeF(1280.5, 720)), QStringLiteral("(1280.5, 720.0)"));
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
