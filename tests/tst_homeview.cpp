// The home screen's header and its page router.
#include "app/Application.h"
#include "app/Consts.h"
#include "app/EventBus.h"
#include "app/Log.h"
#include "home/HeaderBar.h"
#include "home/HeaderChip.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "models/UserModels.h"
#include "pages/ObserverdParam.h"
#include "support/TestSupport.h"

#include <QJsonDocument>
#include <QPointer>
#include <QTest>

namespace {
// A page that only remembers what it was built with.
class TestPage : public QWidget
{
public:
    // Keeps the kind and arguments the overlay's factory passed in, so the tests can check which
    // page the router built and what it was given.
    TestPage(PageKind kind, const PageArgs &args, QWidget *parent) : QWidget(parent), kind(kind), args(args)
    {
    }
    PageKind kind;
    PageArgs args;
};

// The static_cast holds only because init registers a TestPage factory for every kind the tests
// open; an empty layer gives a null pointer, which is why contentLayerOrder reads the built page
// only when a kind is expected.
TestPage *pageAt(const PageOverlay *overlay, int layer)
{
    return static_cast<TestPage *>(overlay->page(layer));
}

// Builds a signed-in user whose token is derived from the name; passing std::nullopt for vipDay
// models a user record without that field, which headerSignedIn tells apart from zero days.
std::shared_ptr<const UserData> user(const QString &name, std::optional<qint64> vipDay)
{
    auto u = std::make_shared<UserData>();
    u->name = name;
    u->token = QStringLiteral("token-") + name;
    u->vipDay = vipDay;
    return u;
}
} // namespace

// Each test gets a fresh fake service, Application and HomeView from init, and cleanup tears them
// down again.
class TestHomeView : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<HomeView> m_home;

    HomeView *makeHome()
    {
        // Assigning replaces any earlier home, and the HomeView keeps a raw pointer to m_app, so
        // the app must outlive it.
        m_home = std::make_unique<HomeView>(m_app.get());
        m_home->resize(1280, 800);
        m_home->show();
        return m_home.get();
    }

private slots:
    void init()
    {
        // Clears shared state such as Consts::currentUser and Consts::V left behind by the
        // previous test before anything is built.
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        m_app = std::make_unique<Application>();
        // Emptying the registry first means only the TestPage factories below are in place, so
        // every page the overlay builds can be cast back with pageAt.
        PageOverlay::clearFactories();
        // PageKind::None gets no factory: it stands for an empty layer.
        for (PageKind kind :
             {PageKind::Detail, PageKind::StudioDetail, PageKind::Search, PageKind::Filter, PageKind::Recent,
              PageKind::Rank, PageKind::User, PageKind::Vip, PageKind::Login}) {
            PageOverlay::setFactory(kind, [kind](const PageArgs &args, QWidget *parent) {
                return new TestPage(kind, args, parent);
            });
        }
    }
    void cleanup()
    {
        // Reverse order of creation: the home goes before the Application it points to.
        m_home.reset();
        m_app.reset();
        m_server.reset();
        PageOverlay::clearFactories();
    }

    // Flags are applied in the listed order, but the expected kind is the one that wins the
    // content layer whatever that order is; for example, {"user","search","detail","recent"}
    // yields Detail even though recent was set last.
    void contentLayerOrder_data()
    {
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<int>("expected");
        QTest::newRow("nothing") << QStringList{} << int(PageKind::None);
        QTest::newRow("detail over everything")
            << QStringList{"user", "search", "detail", "recent"} << int(PageKind::Detail);
        QTest::newRow("studio over search") << QStringList{"search", "studio"} << int(PageKind::StudioDetail);
        // A rank request with the param "filter" opens the Filter page, which outranks history,
        // while "rank:today" in the next row ranks below it.
        QTest::newRow("filter over history") << QStringList{"recent", "rank:filter"} << int(PageKind::Filter);
        QTest::newRow("history over ranking") << QStringList{"recent", "rank:today"} << int(PageKind::Recent);
        QTest::newRow("ranking of any kind") << QStringList{"rank:whatever", "user"} << int(PageKind::Rank);
        QTest::newRow("search over account") << QStringList{"user", "search"} << int(PageKind::Search);
        QTest::newRow("account last") << QStringList{"user"} << int(PageKind::User);
    }
    void contentLayerOrder()
    {
        QFETCH(QStringList, flags);
        QFETCH(int, expected);
        HomeView *home = makeHome();
        for (const QString &flag : flags) {
            if (flag == "detail")
                home->openDetail(PlayerData{});
            else if (flag == "studio")
                home->openStudioDetail(ChildItem{});
            else if (flag == "search")
                home->setShowSearch(true);
            else if (flag == "recent")
                home->setShowRecent(true);
            else if (flag == "user")
                home->setShowUser(true);
            else if (flag.startsWith("rank:"))
                home->showRankParam()->request(flag.mid(5));
        }
        // Three views of the same answer must agree: the router's choice, the kind the overlay
        // records for layer 0, and the kind of the page actually built there.
        QCOMPARE(int(PageOverlay::contentKind(*home)), expected);
        QCOMPARE(int(home->overlay()->kind(0)), expected);
        if (expected != int(PageKind::None))
            QCOMPARE(int(pageAt(home->overlay(), 0)->kind), expected);
    }

    void signInOverDetailUncoversTheSameDetail()
    {
        HomeView *home = makeHome();
        PlayerData title;
        title.movie_id = 42;
        home->openDetail(title);
        QPointer<TestPage> detail = pageAt(home->overlay(), 0);
        QVERIFY(detail);
        // The detail page receives the opened PlayerData through args.detailData, so its movie_id
        // comes through as 42.
        QCOMPARE(detail->args.detailData->movie_id, 42);

        // A show_page event carrying "login" opens the sign-in page on layer 2, above the content
        // on layer 0, without closing the detail page.
        EventBus::post("show_page", QStringLiteral("login"));
        QVERIFY(home->showLogin());
        TestPage *login = pageAt(home->overlay(), 2);
        QVERIFY(login && login->kind == PageKind::Login);
        // The sign-in page counts as on top if it comes later among the overlay's children or is
        // simply visible.
        QVERIFY(home->overlay()->children().indexOf(login) >
                    home->overlay()->children().indexOf(detail.data()) ||
                login->isVisible());

        // The sign-in page signs someone in and closes itself.
        Consts::currentUser = user(QStringLiteral("ئالىم"), 5);
        // Setting show to false through the page's own arguments is how a page closes itself; the
        // home then clears showLogin.
        login->args.show.set(false);
        QVERIFY(!home->showLogin());
        // The covered detail page is uncovered as the same object, unlike a content page that gets
        // replaced, which aPageThatComesBackIsBuiltAfresh shows is rebuilt.
        QCOMPARE(pageAt(home->overlay(), 0), detail.data()); // the same page, as it was
        QVERIFY(home->showDetail());
        QCOMPARE(home->header()->accountLabel(), QStringLiteral("ئالىم"));

        // Closing the detail page takes the user again no more.
        Consts::currentUser.reset();
        detail->args.show.set(false);
        // The account label keeps the name after currentUser is reset, so closing the detail page
        // does not reread the user.
        QCOMPARE(home->header()->accountLabel(), QStringLiteral("ئالىم"));
        // QTRY because the page is deleted only once it has slid out, not at the moment show turns
        // false.
        QTRY_VERIFY(!detail);
        QTRY_VERIFY(!home->overlay()->isVisible()); // an empty overlay takes no clicks
    }

    void vipLayerSitsBetween()
    {
        HomeView *home = makeHome();
        home->setShowSearch(true);
        EventBus::post("show_page", QStringLiteral("vip"));
        EventBus::post("show_page", QStringLiteral("elsewhere"));
        // Neither an unknown page name nor a non-string payload opens anything, so layer 2 stays
        // empty.
        EventBus::post("show_page", 3);
        QCOMPARE(home->overlay()->kind(0), PageKind::Search);
        QCOMPARE(home->overlay()->kind(1), PageKind::Vip);
        QCOMPARE(home->overlay()->kind(2), PageKind::None);
    }

    void aPageThatComesBackIsBuiltAfresh()
    {
        HomeView *home = makeHome();
        Consts::currentUser = user(QStringLiteral("a"), std::nullopt);
        home->setShowUser(true);
        QPointer<TestPage> first = pageAt(home->overlay(), 0);
        // The user page receives the very shared_ptr held in Consts::currentUser.
        QCOMPARE(first->args.user, Consts::currentUser);
        home->setShowSearch(true);
        QCOMPARE(home->overlay()->kind(0), PageKind::Search);
        home->setShowSearch(false);
        TestPage *second = pageAt(home->overlay(), 0);
        QCOMPARE(second->kind, PageKind::User);
        QVERIFY(second != first.data());
        // The first user page is destroyed after its slide-out, which shows the overlay owns and
        // disposes of replaced pages.
        QTRY_VERIFY(!first); // the replaced page slid out and is gone
    }

    void filterAndRankingCloseThroughTheRequest()
    {
        HomeView *home = makeHome();
        home->showRankParam()->request(QStringLiteral("filter"));
        TestPage *filter = pageAt(home->overlay(), 0);
        QCOMPARE(filter->kind, PageKind::Filter);
        filter->args.show.set(false);
        // Closing the Filter page clears the request's show flag but keeps its param, so a new
        // request with another param builds a page that sees the new value.
        QVERIFY(!home->showRankParam()->show());
        QCOMPARE(home->showRankParam()->param(), QStringLiteral("filter"));
        QCOMPARE(home->overlay()->kind(0), PageKind::None);
        home->showRankParam()->request(QStringLiteral("today"));
        QCOMPARE(pageAt(home->overlay(), 0)->args.showRank->param(), QStringLiteral("today"));
    }

    void headerSignedOut()
    {
        HomeView *home = makeHome();
        HeaderBar *header = home->header();
        QCOMPARE(header->accountLabel(), QStringLiteral("مەن"));
        QVERIFY(!header->accountShowsAvatar());
        QCOMPARE(header->vipLabel(), QStringLiteral("ئالىي ئەزا"));
        header->historyChip()->click();
        // While signed out, the history, favourites and VIP chips open the sign-in page instead of
        // their own; login is closed again between clicks so each check starts clean.
        QVERIFY(home->showLogin() && !home->showRecent());
        home->setShowLogin(false);
        header->favouritesChip()->click();
        QVERIFY(home->showLogin() && !home->showRecent());
        home->setShowLogin(false);
        header->vipChip()->click();
        QVERIFY(home->showLogin() && !home->showVip());
        home->setShowLogin(false);
        header->accountChip()->click();
        // Account and search need no user and open directly.
        QVERIFY(home->showUser());
        header->searchChip()->click();
        QVERIFY(home->showSearch());
    }

    void headerSignedIn_data()
    {
        QTest::addColumn<QVariant>("vipDay");
        QTest::addColumn<QString>("label");
        // A positive day count puts the remaining days in the VIP label; zero and an absent value
        // both fall back to the plain label.
        QTest::newRow("days left") << QVariant(12) << QStringLiteral("12 كۈن قالدى ");
        QTest::newRow("no days") << QVariant(0) << QStringLiteral("ئالىي ئەزا");
        QTest::newRow("absent") << QVariant() << QStringLiteral("ئالىي ئەزا");
    }
    void headerSignedIn()
    {
        QFETCH(QVariant, vipDay);
        QFETCH(QString, label);
        // The user is set before the home is built, and an invalid QVariant is mapped to
        // std::nullopt.
        Consts::currentUser =
            user(QStringLiteral("مۇختەر"),
                 vipDay.isValid() ? std::optional<qint64>(vipDay.toLongLong()) : std::nullopt);
        HomeView *home = makeHome();
        QCOMPARE(home->header()->vipLabel(), label);
        QCOMPARE(home->header()->accountLabel(), QStringLiteral("مۇختەر"));
        QVERIFY(home->header()->accountShowsAvatar());
        home->header()->historyChip()->click();
        QVERIFY(home->showRecent());
        // The history chip opens the recent page with list type "recent", and the built page gets
        // the same value.
        QCOMPARE(home->recentListType(), QStringLiteral("recent"));
        QCOMPARE(pageAt(home->overlay(), 0)->args.recentListType, QStringLiteral("recent"));
        home->header()->vipChip()->click();
        QVERIFY(home->showVip());
    }

    void vipChipHiddenWhileV()
    {
        // Set before the home is built; with it the header has no VIP chip and vipChip() returns
        // null.
        Consts::V = true;
        HomeView *home = makeHome();
        QVERIFY(!home->header()->vipChip());
    }

    void startUpRefreshOnlyWithAUser()
    {
        makeHome();
        QTest::qWait(200);
        // No user is set after init, so no profile refresh may reach the fake service within the
        // 200 ms wait.
        QCOMPARE(m_server->requestsTo("/tvapi/UserController/refreshInfo").size(), 0);
    }

    void categoryBackground_data()
    {
        QTest::addColumn<QString>("bg");
        QTest::addColumn<int>("stops");
        // Stops come only from type "color" with a non-empty JSON array, one per entry; other
        // types, an empty array, a bare string, empty text and text that is not JSON all yield
        // none.
        QTest::newRow("two colours") << R"({"type":"color","color":["#102030","#405060"]})" << 2;
        QTest::newRow("other type") << R"({"type":"image","color":["#102030"]})" << 0;
        QTest::newRow("empty list") << R"({"type":"color","color":[]})" << 0;
        QTest::newRow("not a list") << R"({"type":"color","color":"#102030"})" << 0;
        QTest::newRow("empty text") << "" << 0;
        QTest::newRow("not JSON") << "color" << 0;
    }
    void categoryBackground()
    {
        QFETCH(QString, bg);
        QFETCH(int, stops);
        HomeView *home = makeHome();
        TabItem tab;
        tab.bg = bg;
        // tabChange stores the tab's bg in the home's bgDict, which tabBackground turns into
        // gradient stops.
        home->tabChange(tab);
        QCOMPARE(HomeView::tabBackground(home->bgDict()).size(), stops);
    }
};

QTEST_MAIN(TestHomeView)
#include "tst_homeview.moc"
