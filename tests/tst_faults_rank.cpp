// The ranking lists over the home screen while the service fails: for each list request
// and each way a reply can go wrong, the panel closes (or, for a page it cannot read,
// keeps its spinner), the window keeps answering, no page of the selection before shows
// up, a 401 signs out only its own session, and the panel opens and fills again after.
#include "Catalogue.h"
#include "RankCatalogue.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "browse/RankList.h"
#include "browse/RankRow.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "net/ToModel.h"
#include "pages/ObserverdParam.h"
#include "shell/Pages.h"
#include "support/BrowsePages.h"
#include "support/Drawn.h"
#include "support/FaultCase.h"
#include "support/FaultScreens.h"
#include "support/HomeScreen.h"
#include "support/ServicePaths.h"
#include "support/SignedIn.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QPointer>
#include <QTest>

using namespace TestSupport;

namespace {

using namespace TestSupport::RankPaths;

// How long the second page of the first selection is held back: past the faulty
// request's outcome, so it arrives on the state that request left.
constexpr int kHeldMs = 1800;

QString kindOf(const QString &path)
{
    return path == kByDay ? QStringLiteral("today") : path == kRecommend ? QStringLiteral("recommend")
                                                                        : QStringLiteral("rank");
}

// A row of the list drawn inside the window: built, shown and with a part in sight.
bool rowDrawn(RankList *panel, qsizetype position)
{
    RankRow *row = panel->row(position);
    return row && row->isVisible() && panel->window()->rect().intersects(inWindow(row));
}

} // namespace

class TestFaultsRank : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<HomeScreen> m_screen;

    ObserverdParam *param() const { return m_screen->home.showRankParam(); }
    RankList *panel() const { return qobject_cast<RankList *>(m_screen->home.overlay()->page(0)); }

    // Opens kind over the home screen and waits for its first page on screen.
    RankList *openFilled(const QString &kind)
    {
        param()->request(kind);
        RankList *p = panel();
        if (!p)
            return nullptr;
        if (!QTest::qWaitFor([p] { return p->list() && !p->list()->isEmpty() && !p->loading() && rowDrawn(p, 0); },
                             FaultCase::settleMs()))
            return nullptr;
        return p;
    }
    void closeAll()
    {
        if (param()->show())
            param()->setShow(false);
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->home.overlay()->isEmpty(), FaultCase::settleMs());
    }

private slots:
    void initTestCase()
    {
        resetAppState();
        m_server = startFakeService();
        installPages();
        m_screen = std::make_unique<HomeScreen>(QSize(1280, 800));
        QVERIFY(m_screen->show());
    }
    void cleanupTestCase()
    {
        m_screen.reset();
        m_server.reset();
        PageOverlay::clearFactories();
    }
    void init()
    {
        m_server->clearFaults();
        m_server->clearScripts();
        m_server->clearRequests();
        QVERIFY(signInAs(Catalogue::memberUser()));
    }
    void cleanup()
    {
        m_server->clearFaults();
        m_server->clearScripts();
        closeAll();
    }

    void listRequest_data()
    {
        FaultCase::addRows({{QStringLiteral("today"), kByDay},
                            {QStringLiteral("recommend"), kRecommend},
                            {QStringLiteral("rank"), kRanked}});
    }
    // The first selection fills the list and its second page is held back; the type tab
    // chosen then meets the fault.
    void listRequest()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        const QString kind = kindOf(path);
        m_server->script(path, [this, path](const DevServer::Request &r) {
            const auto data = RankCatalogue::rankData(path, r.query);
            DevServer::Answer a = m_server->reply(data ? QJsonValue(*data) : QJsonValue(), false, data ? 1 : 0);
            if (r.query.queryItemValue(QStringLiteral("page")).toInt() == 2)
                a.delayMs = kHeldMs;
            return a;
        });
        RankList *p = openFilled(kind);
        QVERIFY(p);
        const qint64 firstOfBefore = p->list()->constFirst().id;
        p->loadMore();
        QTRY_VERIFY(m_server->requestsTo(path).size() == 2);
        QElapsedTimer held;
        held.start();

        FaultCase c(*m_server, path, fault);
        c.watchFromHere();
        QPointer<RankList> watched(p);
        p->selectTypeTab(1);
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo(path).size() >= 3, FaultCase::settleMs());

        switch (fault) {
        case DevServer::Fault::SlowDrip:
            // The films of the new tab, and nothing of the list before or of its late page.
            QTRY_VERIFY_WITH_TIMEOUT(watched && p->list() && !p->loading() && rowDrawn(p, 0), FaultCase::settleMs());
            QTRY_VERIFY_WITH_TIMEOUT(held.elapsed() > kHeldMs + 300, FaultCase::settleMs());
            QVERIFY(watched);
            QCOMPARE(p->list()->size(), RankList::kLimit);
            for (const RankListItem &item : *p->list())
                QCOMPARE(item.type, 1);
            QCOMPARE(p->page(), 1);
            QVERIFY(param()->show());
            break;
        case DevServer::Fault::WrongTypes:
            // A page that does not read leaves the spinner standing; the late page of the
            // selection before does not land on it either.
            QTRY_VERIFY_WITH_TIMEOUT(watched && !p->loading(), FaultCase::settleMs());
            QTRY_VERIFY_WITH_TIMEOUT(held.elapsed() > kHeldMs + 300, FaultCase::settleMs());
            QVERIFY(watched);
            QVERIFY(param()->show());
            QVERIFY(!p->list().has_value());
            QVERIFY(p->spinner()->isVisible());
            QVERIFY(p->window()->rect().contains(inWindow(p->spinner()).center()));
            QVERIFY(!rowDrawn(p, 0));
            break;
        default:
            // No reply: the panel closes and leaves the screen.
            QTRY_VERIFY_WITH_TIMEOUT(!param()->show(), FaultCase::settleMs());
            QTRY_VERIFY_WITH_TIMEOUT(m_screen->home.overlay()->isEmpty() && !watched, FaultCase::settleMs());
        }
        // A 401 ends the session that sent the request; nothing else does.
        const QString aftermath = faultAftermath(c);
        QVERIFY2(aftermath.isEmpty(), qPrintable(aftermath));

        // Once the service answers again the panel works: the tab again, or opened anew.
        m_server->clearFaults();
        m_server->clearScripts();
        if (watched) {
            p->selectTypeTab(2);
            QTRY_VERIFY_WITH_TIMEOUT(p->list() && !p->list()->isEmpty() && !p->loading() && rowDrawn(p, 0),
                                     FaultCase::settleMs());
            QCOMPARE(p->list()->constFirst().type, 2);
        } else {
            RankList *again = openFilled(kind);
            QVERIFY(again);
            QCOMPARE(again->typeTabIndex(), 0);
            QCOMPARE(again->list()->constFirst().id, firstOfBefore);
        }
    }

    void pageNumbers_data()
    {
        FaultCase::addRows({{QStringLiteral("rank"), kRanked}}, DevServer::pageFaults());
    }
    // Whatever numbers the service gives its pages, the list asks only for pages there are,
    // never as fast as the service answers, and ends with its end text on screen.
    void pageNumbers()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        FaultCase c(*m_server, path, fault);
        PageAsks asks(*m_server, path);
        RankList *p = openFilled(kindOf(path));
        QVERIFY(p);
        c.watchFromHere();
        // A service that never moves on is asked for the first page, then the page after it a
        // few times.
        const qsizetype stuckAsks = fault == DevServer::Fault::PageStuck ? 1 + ListPaging::kStallTries : -1;
        const QString ends = endsForGood(p, asks, stuckAsks);
        QVERIFY2(ends.isEmpty(), qPrintable(ends));
        QVERIFY(p->list() && !p->list()->isEmpty());
        const QString aftermath = faultAftermath(c);
        QVERIFY2(aftermath.isEmpty(), qPrintable(aftermath));
    }

    // A 401 to a request sent by the member, arriving after someone else signed in, leaves
    // the new session signed in.
    void lateRefusalKeepsTheNewSession()
    {
        RankList *p = openFilled(QStringLiteral("recommend"));
        QVERIFY(p);
        m_server->script(kRecommend, DevServer::Answer{401, "{}", "application/json", 800});
        p->selectTypeTab(3);
        QTRY_COMPARE(m_server->requestsTo(kRecommend).constLast().header("token"), Catalogue::kMemberToken.toUtf8());
        QVERIFY(signInAs(Catalogue::guestUser()));
        QTRY_VERIFY_WITH_TIMEOUT(m_screen->home.overlay()->isEmpty(), FaultCase::settleMs());
        QCOMPARE(Consts::token, Catalogue::kGuestToken);
        QVERIFY(Consts::currentUser);
    }
};

QTEST_MAIN(TestFaultsRank)
#include "tst_faults_rank.moc"
