// The studio page while the service fails: its details, a further page of a tab, and the
// favourite and subscribe buttons, each against every way a reply can go wrong. The page
// keeps answering, keeps its spinner, its list or its buttons as they were, never takes a
// late page of the tab before, a 401 signs out only its own session, and the page works
// again once the service answers.
#include "Catalogue.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "browse/FilterGrid.h"
#include "browse/StudioDetailView.h"
#include "browse/StudioMarkButton.h"
#include "home/PageOverlay.h"
#include "models/UserModels.h"
#include "net/ToModel.h"
#include "pages/DetailOverlay.h"
#include "support/BrowsePages.h"
#include "support/Drawn.h"
#include "support/FaultCase.h"
#include "support/FaultScreens.h"
#include "support/ServicePaths.h"
#include "support/SignedIn.h"
#include "support/TestSupport.h"
#include "widgets/PlaintButton.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QTest>

using namespace TestSupport;

namespace {

using namespace TestSupport::StudioPaths;
constexpr qint64 kStudio = 201;
const QString kStudioName = QStringLiteral("تارىم");
// How long a further page of the tab before is held back: past the faulty request's
// outcome, so it arrives on the state that request left.
constexpr int kHeldMs = 1800;

QJsonObject movie(qint64 id)
{
    return QJsonObject{{"id", id},
                       {"movie_id", id},
                       {"is_toplam", 0},
                       {"score", "8.1"},
                       {"name", QStringLiteral("فىلىم %1").arg(id)},
                       {"h_pos", QStringLiteral("/movie/h/%1.jpg").arg(id)},
                       {"labels", ""}};
}

QJsonArray movies(qint64 first, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(movie(first + i));
    return out;
}

QJsonObject tab(const QString &title, qint64 type, const QJsonArray &titles)
{
    return QJsonObject{{"title", title}, {"title_zh", ""}, {"type", type}, {"movies", titles}};
}

// A studio the member already follows and keeps in the list, with two tabs of 20.
QByteArray studio()
{
    return envelope(QJsonObject{{"is_collect", true},
                                {"id", kStudio},
                                {"detail", "ئىستۇدىيە"},
                                {"name", kStudioName},
                                {"v_pos_clear", ""},
                                {"banner_clear", "/movie/h/1001.jpg"},
                                {"icon_clear", ""},
                                {"is_subscribe", true},
                                {"type", 1},
                                {"list", QJsonArray{tab("بارلىق", 0, movies(100, 20)), tab("كىنو", 1, movies(300, 20))}},
                                {"colors", "#112233"},
                                {"icon", ""}});
}

// Page n of a tab's type: its titles start at 1000 × (type + 1) + 100 × n.
qint64 firstOfPage(int type, int page)
{
    return 1000 * (type + 1) + 100 * page;
}

ChildItem studioTile()
{
    ChildItem tile;
    tile.id = kStudio;
    tile.name = kStudioName;
    return tile;
}

} // namespace

class TestFaultsStudio : public QObject, protected OverlaidPageCase<StudioDetailView>
{
    Q_OBJECT
    // What the fake's favourite and subscribe answers say: each answer turns its mark over.
    bool m_collect = true;
    bool m_subscribed = true;

    StudioDetailView *makePage()
    {
        m_page.reset();
        m_show = true;
        m_page = std::make_unique<StudioDetailView>(studioTile(), Binding<bool>::to(m_show));
        m_page->resize(1280, 800);
        m_page->show();
        return m_page.get();
    }
    // The page with its details drawn: the name on screen, the first tab's titles in the grid.
    static bool loaded(StudioDetailView *page)
    {
        auto *name = qobject_cast<QLabel *>(page->nameLabel());
        return page->detailModel() && name && name->text() == kStudioName && drawnIn(page, name) &&
               drawnIn(page, page->grid()) && page->grid()->cellButton(0) && !page->spinner()->isVisible();
    }
    StudioDetailView *loadedPage()
    {
        StudioDetailView *page = makePage();
        return QTest::qWaitFor([page] { return loaded(page); }, FaultCase::settleMs()) ? page : nullptr;
    }
    static QImage shot(QWidget *w) { return w->grab().toImage(); }

private slots:
    void initTestCase()
    {
        Consts::screenWidth = 1280;
        Consts::screenHeight = 800;
    }
    void init()
    {
        setUpCase();
        m_server->script(kDetailPath, answer(studio()));
        m_server->script(kMoviesPath, [](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            const int type = r.query.queryItemValue("type").toInt();
            DevServer::Answer a = answer(envelope(QJsonObject{{"total", 100},
                                                              {"last_page", 5},
                                                              {"current_page", page},
                                                              {"per_page", 20},
                                                              {"data", movies(firstOfPage(type, page), 20)}}));
            // The films tab's pages are slow: they are the ones left behind by a tab change.
            if (type == 1)
                a.delayMs = kHeldMs;
            return a;
        });
        m_collect = true;
        m_subscribed = true;
        m_server->script(kFavouritePath, [this](const DevServer::Request &) {
            m_collect = !m_collect;
            return answer(envelope(QJsonObject{{"is_collect", m_collect}}));
        });
        m_server->script(kSubscribePath, [this](const DevServer::Request &) {
            m_subscribed = !m_subscribed;
            return answer(envelope(QJsonObject{{"is_subscribe", m_subscribed}}));
        });
        QVERIFY(signInAs(Catalogue::memberUser()));
    }
    void cleanup() { tearDownCase(); }

    void details_data() { FaultCase::addRows({{QStringLiteral("details"), kDetailPath}}); }
    // Details that fail leave the spinner until the page is closed; the next opening
    // shows the studio.
    void details()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        FaultCase c(*m_server, path, fault);
        StudioDetailView *page = makePage();
        c.watchFromHere();
        if (c.endsInReply()) {
            QTRY_VERIFY_WITH_TIMEOUT(loaded(page), FaultCase::settleMs());
        } else {
            // The outcome is in once the failure, or the record that does not read, is logged.
            const QString logged = fault == DevServer::Fault::WrongTypes ? QStringLiteral("to model err")
                                                                         : QStringLiteral("Studio Detail 请求失败!");
            QTRY_VERIFY_WITH_TIMEOUT(std::any_of(c.log().lines().cbegin(), c.log().lines().cend(),
                                                 [&](const QString &l) { return l.startsWith(logged); }),
                                     FaultCase::settleMs());
            // A connection reset is sent once more by the network layer itself.
            QVERIFY(!m_server->requestsTo(kDetailPath).isEmpty());
            QVERIFY(!page->detailModel());
            QVERIFY(drawnIn(page, page->spinner()));
            QVERIFY(!page->nameLabel() && !page->grid());
            QVERIFY(drawnIn(page, page->closeButton()));
            QVERIFY(m_show);
        }
        const QString aftermath = faultAftermath(c);
        QVERIFY2(aftermath.isEmpty(), qPrintable(aftermath));

        // No retry inside the page: closing it and opening it again does.
        QTest::mouseClick(page->closeButton(), Qt::LeftButton);
        QVERIFY(!m_show);
        m_server->clearFaults();
        QVERIFY(loadedPage());
    }

    void furtherPage_data() { FaultCase::addRows({{QStringLiteral("page"), kMoviesPath}}); }
    // The films tab asks for its second page, which is held back; back on the first tab its
    // second page meets the fault.
    void furtherPage()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        StudioDetailView *page = loadedPage();
        QVERIFY(page);
        QTest::mouseClick(page->tabButtons().at(1), Qt::LeftButton);
        page->loadMore();
        QTRY_COMPARE(m_server->requestsTo(kMoviesPath).size(), 1);
        QElapsedTimer held;
        held.start();
        QTest::mouseClick(page->tabButtons().at(0), Qt::LeftButton);
        QCOMPARE(page->selectedTabType(), 0);

        FaultCase c(*m_server, path, fault);
        c.watchFromHere();
        page->loadMore();
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo(kMoviesPath).size() >= 2 && !page->loading(),
                                 FaultCase::settleMs());
        // Let the films' late page arrive on what the fault left.
        QTRY_VERIFY_WITH_TIMEOUT(held.elapsed() > kHeldMs + 300, FaultCase::settleMs());
        const int expected = c.endsInReply() ? 40 : 20;
        QCOMPARE(page->list()->size(), expected);
        QCOMPARE(page->grid()->records().size(), expected);
        QCOMPARE(page->list()->constFirst().id, 100);
        if (c.endsInReply()) {
            QCOMPARE(page->list()->at(20).id, firstOfPage(0, 2));
            QCOMPARE(page->page(), 2);
        } else {
            // The failed page is asked for again by the next load.
            QCOMPARE(page->page(), 1);
        }
        for (const MovieListItem &item : *page->list())
            QVERIFY2(item.id < firstOfPage(1, 1), "a page of the films tab landed on the first tab");
        QVERIFY(page->loadingRow()->isVisibleTo(page));
        QVERIFY(drawnIn(page, page->grid()->cellButton(0)));
        const QString aftermath = faultAftermath(c);
        QVERIFY2(aftermath.isEmpty(), qPrintable(aftermath));

        m_server->clearFaults();
        page->loadMore();
        QTRY_VERIFY_WITH_TIMEOUT(page->list()->size() == expected + 20 && !page->loading(), FaultCase::settleMs());
        QCOMPARE(page->grid()->records().size(), expected + 20);
        QCOMPARE(m_server->requestsTo(kMoviesPath).constLast().query.queryItemValue("page"),
                 QString::number(expected / 20 + 1));
    }

    void pageNumbers_data() { FaultCase::addRows({{QStringLiteral("page"), kMoviesPath}}, DevServer::pageFaults()); }
    // Whatever numbers the service gives the tab's further pages, the tab asks only for
    // pages there are, never as fast as the service answers, and ends with its end text on
    // screen.
    void pageNumbers()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        FaultCase c(*m_server, path, fault);
        PageAsks asks(*m_server, path);
        StudioDetailView *page = loadedPage();
        QVERIFY(page);
        c.watchFromHere();
        // A service that never moves on is asked for the page after the first (which came
        // with the details) a few times.
        const qsizetype stuckAsks = fault == DevServer::Fault::PageStuck ? ListPaging::kStallTries : -1;
        const QString ends = endsForGood(page, asks, stuckAsks);
        QVERIFY2(ends.isEmpty(), qPrintable(ends));
        QVERIFY(asks.count() >= 1);
        const QString aftermath = faultAftermath(c);
        QVERIFY2(aftermath.isEmpty(), qPrintable(aftermath));
    }

    void marks_data() { FaultCase::addRows({{QStringLiteral("favourite"), kFavouritePath}, {QStringLiteral("subscribe"), kSubscribePath}}); }
    // A mark whose request fails keeps its state, as drawn; an answer turns it over; a
    // mark without its flag shows off.
    void marks()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        StudioDetailView *page = loadedPage();
        QVERIFY(page);
        const bool favourite = path == kFavouritePath;
        PlaintButton *button = favourite ? page->favouriteButton() : page->subscribeButton();
        StudioMarkButton *face = favourite ? page->favouriteFace() : page->subscribeFace();
        QVERIFY(face->isOn());
        const QImage onShot = shot(face);

        FaultCase c(*m_server, path, fault);
        c.watchFromHere();
        QTest::mouseClick(button, Qt::LeftButton);
        QVERIFY(page->actionLoading());
        QTRY_VERIFY_WITH_TIMEOUT(!page->actionLoading(), FaultCase::settleMs());
        QVERIFY(!m_server->requestsTo(path).isEmpty());
        // The slow drip answers "off"; wrong types carry no flag, which shows off too.
        const bool stillOn = fault != DevServer::Fault::SlowDrip && fault != DevServer::Fault::WrongTypes;
        QCOMPARE(face->isOn(), stillOn);
        QCOMPARE(shot(face) == onShot, stillOn);
        QVERIFY(drawnIn(page, button));
        QVERIFY(m_show);
        const bool signedOut = fault == DevServer::Fault::Unauthorized;
        const QString aftermath = faultAftermath(c);
        QVERIFY2(aftermath.isEmpty(), qPrintable(aftermath));

        // Once the service answers the button turns over again (signed in again after a 401:
        // signed out, the button asks for the sign-in page instead).
        m_server->clearFaults();
        if (signedOut)
            QVERIFY(signInAs(Catalogue::memberUser()));
        const bool answer = favourite ? !m_collect : !m_subscribed;
        const qsizetype sent = m_server->requestsTo(path).size();
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!page->actionLoading() && m_server->requestsTo(path).size() == sent + 1,
                                 FaultCase::settleMs());
        QCOMPARE(face->isOn(), answer);
        QCOMPARE(shot(face) == onShot, answer);
    }

    // A 401 to the member's favourite, arriving after someone else signed in, leaves the
    // new session signed in.
    void lateRefusalKeepsTheNewSession()
    {
        StudioDetailView *page = loadedPage();
        QVERIFY(page);
        m_server->script(kFavouritePath, DevServer::Answer{401, "{}", "application/json", 800});
        QTest::mouseClick(page->favouriteButton(), Qt::LeftButton);
        QTRY_COMPARE(m_server->requestsTo(kFavouritePath).size(), 1);
        QCOMPARE(m_server->requestsTo(kFavouritePath).constFirst().header("token"),
                 Catalogue::kMemberToken.toUtf8());
        QVERIFY(signInAs(Catalogue::guestUser()));
        QTRY_VERIFY_WITH_TIMEOUT(!page->actionLoading(), FaultCase::settleMs());
        QCOMPARE(Consts::token, Catalogue::kGuestToken);
        QVERIFY(Consts::currentUser);
        QVERIFY(page->favouriteFace()->isOn());
    }
};

QTEST_MAIN(TestFaultsStudio)
#include "tst_faults_studio.moc"
