// The start-up gate and the home screen against a failing service: the configuration, the
// categories, the feed pages and the user refresh, each meeting every way a reply can go
// wrong; afterwards the screen still works.
#include "Catalogue.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/MainView.h"
#include "app/SettingsStore.h"
#include "app/TovrinForMacApp.h"
#include "home/HeaderBar.h"
#include "home/HeaderChip.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "home/TabChildView.h"
#include "models/UserModels.h"
#include "support/FaultCase.h"
#include "support/FaultScreens.h"
#include "support/SignedIn.h"
#include "support/HomeScreen.h"
#include "support/TestSupport.h"
#include "widgets/LazyColumn.h"

#include <QPalette>
#include <QPointer>
#include <QTest>

using TestSupport::FaultCase;
using TestSupport::onScreen;
using TestSupport::showsSpinner;
using TestSupport::showsText;

namespace {

const QString kConfigPath = QStringLiteral("/tvapi/Index/getAppConfig");
const QString kCatsPath = QStringLiteral("/tvapi/Index/getCats");
const QString kTabDataPath = QStringLiteral("/tvapi/Index/getTabData");
const QString kRefreshPath = QStringLiteral("/tvapi/UserController/refreshInfo");
const QSize kWindow(1280, 800);
const QString kSignedOutLabel = QStringLiteral("مەن");
const QColor kHomeMark(200, 30, 40);

QString memberName()
{
    return Catalogue::memberUser().value("name").toString();
}

QString guestName()
{
    return Catalogue::guestUser().value("name").toString();
}

// The header's account chip shows text on screen.
bool accountShows(const HomeView &home, const QString &text)
{
    return home.header()->accountLabel() == text && showsText(home.header()->accountChip(), text);
}

QList<qint64> rowIds(const QList<HomeItem> &rows)
{
    QList<qint64> out;
    for (const HomeItem &row : rows)
        out.append(row.id);
    return out;
}

// Rows of the feed on screen.
bool rowsOnScreen(const TabChildView *feed)
{
    for (const QWidget *row : feed->rowWidgets()) {
        if (onScreen(row))
            return true;
    }
    return false;
}

// The feed has settled on a failed first page: no rows, the full-size spinner in sight,
// and no request outstanding.
bool waitingOnItsSpinner(const TabChildView *feed)
{
    return !feed->loadingData() && feed->tabData().isEmpty() && feed->feedRows()->count() == 0 &&
           !rowsOnScreen(feed) && showsSpinner(feed);
}

} // namespace

class TestFaultsHome : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TestSupport::HomeScreen> m_screen;

    HomeView &showHome()
    {
        m_screen.reset();
        m_screen = std::make_unique<TestSupport::HomeScreen>(kWindow);
        if (!m_screen->show())
            qFatal("the home window was never exposed");
        return m_screen->home;
    }

    // The categories and the first tab's page are in and drawn.
    static bool feedDrawn(const TabChildView *feed)
    {
        return feed->cats().size() > 2 && onScreen(feed->tabButton(1)) && !feed->tabData().isEmpty() &&
               rowsOnScreen(feed);
    }

    // Opening and closing a page of the overlay, the way the home screen's header takes
    // up the session as it now is.
    void passThroughAPage(HomeView &home)
    {
        home.setShowSearch(true);
        home.setShowSearch(false);
    }

private slots:
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        PageOverlay::clearFactories();
        PageOverlay::setFactory(PageKind::Search,
                                [](const PageArgs &, QWidget *parent) { return new QWidget(parent); });
    }
    void cleanup()
    {
        m_screen.reset();
        m_server.reset();
        PageOverlay::clearFactories();
    }

    // The gate asks once per run: whatever went wrong, it either takes the stored
    // configuration or the fresh one, and the home screen comes in.
    void startUpGate_data()
    {
        FaultCase::addRows({{QStringLiteral("config"), kConfigPath}});
    }
    void startUpGate()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        SettingsStore::setText("config_data", R"({"V":false,"config":{"LABELS":{"stored":{"src":"/s.svg"}}}})");
        const auto markedHome = [](Application *, QWidget *parent) {
            auto *home = new QWidget(parent);
            home->setAutoFillBackground(true);
            QPalette palette = home->palette();
            palette.setColor(QPalette::Window, kHomeMark);
            home->setPalette(palette);
            return home;
        };
        {
            FaultCase c(*m_server, path, fault);
            TovrinForMacApp program(markedHome);
            program.show();
            c.watchFromHere();
            MainView *main = program.mainView();
            QTRY_VERIFY_WITH_TIMEOUT(main->showHome(), FaultCase::settleMs());
            QTRY_VERIFY_WITH_TIMEOUT(!main->gate(), FaultCase::settleMs());
            // The home screen has moved in over the whole window.
            QTRY_COMPARE_WITH_TIMEOUT(TestSupport::inWindow(main->home()), main->rect(), FaultCase::settleMs());
            const QImage shown = main->grab().toImage();
            QCOMPARE(shown.pixelColor(main->width() / 2, 5), kHomeMark);
            QCOMPARE(shown.pixelColor(main->width() / 2, main->height() - 5), kHomeMark);
            if (c.endsInReply())
                QVERIFY(Consts::LABELS.contains("vip")); // the catalogue's configuration
            else if (fault != DevServer::Fault::WrongTypes)
                QVERIFY(Consts::LABELS.contains("stored"));
            QVERIFY(m_server->requestsTo(path).size() <= TestSupport::mostSendsPerAsk(fault)); // never again
            const QString problems = c.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }
        // The gate shows once per run; the next run, with the service well again, takes
        // the fresh configuration.
        TovrinForMacApp again(markedHome);
        again.show();
        QTRY_VERIFY_WITH_TIMEOUT(again.mainView()->showHome(), FaultCase::settleMs());
        QVERIFY(Consts::LABELS.contains("vip"));
    }

    // The categories fail on the first appearance: the bar holds only the All tab, which
    // becomes the loaded category. They are asked for once per appearance, so a home
    // screen built again takes them.
    void categories_data()
    {
        FaultCase::addRows({{QStringLiteral("cats"), kCatsPath}});
    }
    void categories()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        QVERIFY(TestSupport::signInAs(Catalogue::memberUser()));
        {
            FaultCase c(*m_server, path, fault);
            HomeView &home = showHome();
            c.watchFromHere();
            TabChildView *feed = home.tabChildView();
            QTRY_VERIFY_WITH_TIMEOUT(!feed->cats().isEmpty() && feed->catIndex() == 0, FaultCase::settleMs());
            if (c.endsInReply()) {
                QTRY_VERIFY_WITH_TIMEOUT(feedDrawn(feed), FaultCase::settleMs());
            } else {
                QCOMPARE(feed->cats().size(), 1);
                QCOMPARE(feed->cats().constFirst().id, -1);
                QTRY_VERIFY_WITH_TIMEOUT(onScreen(feed->tabButton(0)), FaultCase::settleMs());
                QVERIFY(!feed->tabButton(1));
                // The All tab is the loaded category: its feed is asked for with the id -1.
                QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsTo(kTabDataPath).isEmpty(), FaultCase::settleMs());
                QCOMPARE(m_server->requestsTo(kTabDataPath).constLast().query.queryItemValue("id"),
                         QStringLiteral("-1"));
            }
            if (fault == DevServer::Fault::Unauthorized) {
                QVERIFY(Consts::token.isEmpty());
                QVERIFY(!Consts::currentUser);
                passThroughAPage(home);
                QTRY_VERIFY_WITH_TIMEOUT(accountShows(home, kSignedOutLabel), FaultCase::settleMs());
            } else {
                QCOMPARE(Consts::token, Catalogue::kMemberToken);
                QTRY_VERIFY_WITH_TIMEOUT(accountShows(home, memberName()), FaultCase::settleMs());
            }
            const QString problems = c.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }
        HomeView &again = showHome();
        QTRY_VERIFY_WITH_TIMEOUT(feedDrawn(again.tabChildView()), FaultCase::settleMs());
    }

    // The first tab's page is in; switching to the next tab meets the fault. The failed
    // page leaves the spinner (not the earlier tab's rows), and switching back works.
    void feedPage_data()
    {
        FaultCase::addRows({{QStringLiteral("tabdata"), kTabDataPath}});
    }
    void feedPage()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        QVERIFY(TestSupport::signInAs(Catalogue::memberUser()));
        HomeView &home = showHome();
        TabChildView *feed = home.tabChildView();
        QTRY_VERIFY_WITH_TIMEOUT(feedDrawn(feed), FaultCase::settleMs());
        const QList<qint64> firstTab = rowIds(feed->tabData());
        {
            FaultCase c(*m_server, path, fault);
            c.watchFromHere();
            const qsizetype asked = m_server->requestsTo(kTabDataPath).size();
            feed->tapTab(1);
            QTRY_COMPARE_WITH_TIMEOUT(feed->catIndex(), 1, FaultCase::settleMs());
            QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo(kTabDataPath).size() > asked, FaultCase::settleMs());
            if (c.endsInReply()) {
                QTRY_VERIFY_WITH_TIMEOUT(!feed->tabData().isEmpty() && rowsOnScreen(feed), FaultCase::settleMs());
                QCOMPARE(m_server->requestsTo(kTabDataPath).constLast().query.queryItemValue("id").toLongLong(),
                         feed->cats().at(1).id);
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(waitingOnItsSpinner(feed), FaultCase::settleMs());
                QCOMPARE(feed->page(), 1);
                QVERIFY(!feed->noMoreData());
            }
            if (fault == DevServer::Fault::Unauthorized) {
                QVERIFY(Consts::token.isEmpty());
                passThroughAPage(home);
                QTRY_VERIFY_WITH_TIMEOUT(accountShows(home, kSignedOutLabel), FaultCase::settleMs());
            } else {
                QCOMPARE(Consts::token, Catalogue::kMemberToken);
            }
            const QString problems = c.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }
        feed->tapTab(0);
        QTRY_COMPARE_WITH_TIMEOUT(feed->catIndex(), 0, FaultCase::settleMs());
        QTRY_VERIFY_WITH_TIMEOUT(!feed->tabData().isEmpty() && rowsOnScreen(feed), FaultCase::settleMs());
        QCOMPARE(rowIds(feed->tabData()), firstTab);
    }

    // The refresh of a stored user at launch: a failure changes nothing, a 401 signs that
    // session out and the header says so.
    void userRefresh_data()
    {
        FaultCase::addRows({{QStringLiteral("refresh"), kRefreshPath}});
    }
    void userRefresh()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        QVERIFY(TestSupport::signInAs(Catalogue::memberUser()));
        {
            FaultCase c(*m_server, path, fault);
            HomeView &home = showHome();
            c.watchFromHere();
            // The header is built again once the refresh has been answered, however it went.
            const QPointer<HeaderChip> accountBefore = home.header()->accountChip();
            QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsTo(path).isEmpty(), FaultCase::settleMs());
            QTRY_VERIFY_WITH_TIMEOUT(accountBefore.isNull(), FaultCase::settleMs());
            if (fault == DevServer::Fault::Unauthorized) {
                QTRY_VERIFY_WITH_TIMEOUT(accountShows(home, kSignedOutLabel), FaultCase::settleMs());
                QVERIFY(Consts::token.isEmpty());
                QVERIFY(!Consts::currentUser);
            } else {
                QCOMPARE(Consts::token, Catalogue::kMemberToken);
                QVERIFY(Consts::currentUser);
                QTRY_VERIFY_WITH_TIMEOUT(accountShows(home, memberName()), FaultCase::settleMs());
            }
            QTRY_VERIFY_WITH_TIMEOUT(feedDrawn(home.tabChildView()), FaultCase::settleMs());
            const QString problems = c.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }
        // The refresh runs once per launch: a home screen shown again refreshes well.
        if (!Consts::currentUser)
            QVERIFY(TestSupport::signInAs(Catalogue::memberUser()));
        const qsizetype asked = m_server->requestsTo(kRefreshPath).size();
        HomeView &again = showHome();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo(kRefreshPath).size(), asked + 1, FaultCase::settleMs());
        QTRY_VERIFY_WITH_TIMEOUT(accountShows(again, memberName()), FaultCase::settleMs());
        QCOMPARE(Consts::token, Catalogue::kMemberToken);
    }

    // A 401 that comes back after someone else has signed in refuses the old token only:
    // the new session stays, in the state and in the header.
    void lateRefusalLeavesTheNewSession()
    {
        QVERIFY(TestSupport::signInAs(Catalogue::memberUser()));
        m_server->script(kRefreshPath, DevServer::Answer{401, "{}", "application/json", 1500});
        HomeView &home = showHome();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo(kRefreshPath).size(), 1, FaultCase::settleMs());
        QCOMPARE(m_server->requestsTo(kRefreshPath).constFirst().header("token"),
                 Catalogue::kMemberToken.toUtf8());
        QVERIFY(TestSupport::signInAs(Catalogue::guestUser()));
        // The header takes the session when the refresh has been answered.
        QTRY_VERIFY_WITH_TIMEOUT(accountShows(home, guestName()), FaultCase::settleMs());
        QCOMPARE(Consts::token, Catalogue::kGuestToken);
        QVERIFY(Consts::currentUser);
        QCOMPARE(Consts::currentUser->name, guestName());
    }
};

QTEST_MAIN(TestFaultsHome)
#include "tst_faults_home.moc"
