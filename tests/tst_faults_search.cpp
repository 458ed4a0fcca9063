// The search page while the service fails: the suggestions and the result pages, each
// against every way a reply can go wrong. The page keeps answering, shows the field alone
// or the suggestions again, never shows the results of the query before (nor its late
// page), a 401 signs out only its own session, and the next query fills the grid.
#include "Catalogue.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "browse/FilterGrid.h"
#include "browse/SearchPage.h"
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
#include "widgets/MyTextField.h"
#include "widgets/PlaintButton.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace TestSupport;

namespace {

using namespace TestSupport::SearchPaths;
// How long the second page of the query before is held back: past the faulty request's
// outcome, so it arrives on the state that request left.
constexpr int kHeldMs = 1800;

QJsonObject hit(qint64 id)
{
    return QJsonObject{{"id", id},
                       {"type", 1},
                       {"cur_set", 1},
                       {"max_set", 1},
                       {"h_pos", QStringLiteral("/movie/h/%1.jpg").arg(id)},
                       {"labels", ""},
                       {"label_img", ""},
                       {"is_toplam", 0},
                       {"name", QStringLiteral("فىلىم %1").arg(id)}};
}

QJsonArray hits(qint64 firstId, int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(hit(firstId + i));
    return out;
}

QByteArray sections()
{
    const QJsonArray list{QJsonObject{{"title", "كۆپ ئىزدەلگەنلەر"}, {"data", hits(1, 3)}},
                          QJsonObject{{"title", "يېڭى كىنولار"}, {"data", hits(4, 1)}}};
    return envelope(QJsonObject{{"data", list}});
}

// Each query's titles start at its own hundred: "A" at 1100, "B" at 1200, ...; the
// second page 50 further on.
qint64 firstIdOf(const QString &text, int page)
{
    return 1000 + 100 * (text.at(0).unicode() - 'A' + 1) + 50 * (page - 1);
}

} // namespace

class TestFaultsSearch : public QObject, protected OverlaidPageCase<SearchPage>
{
    Q_OBJECT
    SearchPage *makePage()
    {
        m_page.reset();
        m_page = std::make_unique<SearchPage>(Binding<bool>::to(m_show));
        m_page->resize(1280, 800);
        m_page->show();
        return m_page.get();
    }
    static void submit(SearchPage *page, const QString &text)
    {
        page->setSearchText(text);
        page->searchDone();
    }
    // The results of text fill the grid on screen.
    static bool showsResultsOf(SearchPage *page, const QString &text)
    {
        return page->list() && !page->list()->isEmpty() && !page->loading() &&
               page->list()->constFirst().id == firstIdOf(text, 1) && drawnIn(page, page->grid()) &&
               drawnIn(page, page->grid()->cellButton(0));
    }
    static bool showsSuggestions(SearchPage *page)
    {
        return !page->sectionGrids().isEmpty() && drawnIn(page, page->suggestions()) &&
               drawnIn(page, page->sectionGrids().constFirst()->cellButton(0));
    }
    // The field on screen, and nothing else: no spinner, no sections, no results.
    static bool showsFieldAlone(SearchPage *page)
    {
        return !page->loading() && drawnIn(page, page->field()) && !page->spinner()->isVisible() &&
               page->sectionGrids().isEmpty() && !page->grid()->isVisible();
    }

private slots:
    void initTestCase()
    {
        Consts::screenWidth = 1280;
        Consts::screenHeight = 800;
    }
    void init()
    {
        setUpCase();
        m_server->script(kInfoPath, answer(sections()));
        m_server->script(kSearchPath, [](const DevServer::Request &r) {
            const int page = r.query.queryItemValue("page").toInt();
            const QString text = r.query.queryItemValue("text", QUrl::FullyDecoded);
            return answer(envelope(QJsonObject{{"total", 100},
                                               {"last_page", 5},
                                               {"current_page", page},
                                               {"per_page", 24},
                                               {"data", hits(firstIdOf(text, page), 24)}}),
                          page == 2 ? kHeldMs : 0);
        });
        QVERIFY(signInAs(Catalogue::memberUser()));
    }
    void cleanup() { tearDownCase(); }

    void suggestions_data() { FaultCase::addRows({{QStringLiteral("suggestions"), kInfoPath}}); }
    // The page opens on suggestions that fail: the field alone, and it still searches.
    void suggestions()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        FaultCase c(*m_server, path, fault);
        SearchPage *page = makePage();
        c.watchFromHere();
        QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsTo(kInfoPath).isEmpty() && !page->loading(),
                                 FaultCase::settleMs());
        if (c.endsInReply())
            QTRY_VERIFY(showsSuggestions(page));
        else
            QVERIFY(showsFieldAlone(page));
        // The field still works.
        submit(page, QStringLiteral("A"));
        QTRY_VERIFY_WITH_TIMEOUT(showsResultsOf(page, QStringLiteral("A")), FaultCase::settleMs());
        const QString aftermath = faultAftermath(c);
        QVERIFY2(aftermath.isEmpty(), qPrintable(aftermath));

        // The suggestions come with the next opening once the service answers.
        m_server->clearFaults();
        page = makePage();
        QTRY_VERIFY_WITH_TIMEOUT(showsSuggestions(page), FaultCase::settleMs());
    }

    void results_data() { FaultCase::addRows({{QStringLiteral("results"), kSearchPath}}); }
    // "A" shows its results and asks for its second page, which is held back; "B" then
    // meets the fault.
    void results()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        SearchPage *page = makePage();
        QTRY_VERIFY(showsSuggestions(page));
        submit(page, QStringLiteral("A"));
        QTRY_VERIFY(showsResultsOf(page, QStringLiteral("A")));
        page->loadMore();
        QTRY_COMPARE(m_server->requestsTo(kSearchPath).size(), 2);
        QElapsedTimer held;
        held.start();

        FaultCase c(*m_server, path, fault);
        c.watchFromHere();
        submit(page, QStringLiteral("B"));
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo(kSearchPath).size() >= 3 && !page->loading(),
                                 FaultCase::settleMs());
        // Let the late page of "A" arrive on what "B" left.
        QTRY_VERIFY_WITH_TIMEOUT(held.elapsed() > kHeldMs + 300, FaultCase::settleMs());
        QCOMPARE(page->finalText(), QStringLiteral("B"));
        if (c.endsInReply()) {
            QVERIFY(showsResultsOf(page, QStringLiteral("B")));
            QCOMPARE(page->list()->size(), SearchPage::kPageSize);
        } else {
            // A first page that failed: no list, so the suggestions show again.
            QVERIFY(!page->list().has_value());
            QVERIFY(showsSuggestions(page));
            QVERIFY(!page->grid()->isVisible());
            QVERIFY(!page->spinner()->isVisible());
            QCOMPARE(page->page(), 1);
        }
        const QString aftermath = faultAftermath(c);
        QVERIFY2(aftermath.isEmpty(), qPrintable(aftermath));

        // The next query is answered and drawn.
        m_server->clearFaults();
        submit(page, QStringLiteral("C"));
        QTRY_VERIFY_WITH_TIMEOUT(showsResultsOf(page, QStringLiteral("C")), FaultCase::settleMs());
    }

    void pageNumbers_data()
    {
        FaultCase::addRows({{QStringLiteral("results"), kSearchPath}}, DevServer::pageFaults());
    }
    // Whatever numbers the service gives its pages, the results ask only for pages there
    // are, never as fast as the service answers, and end with the end text on screen.
    void pageNumbers()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        // Full pages at once, every one of them.
        m_server->script(kSearchPath, [](const DevServer::Request &r) {
            const QString text = r.query.queryItemValue("text", QUrl::FullyDecoded);
            return answer(envelope(QJsonObject{{"total", 100},
                                               {"last_page", 5},
                                               {"current_page", 1},
                                               {"per_page", 24},
                                               {"data", hits(firstIdOf(text, 1), 24)}}));
        });
        SearchPage *page = makePage();
        QTRY_VERIFY(showsSuggestions(page));
        FaultCase c(*m_server, path, fault);
        PageAsks asks(*m_server, path);
        c.watchFromHere();
        submit(page, QStringLiteral("A"));
        QTRY_VERIFY_WITH_TIMEOUT(showsResultsOf(page, QStringLiteral("A")), FaultCase::settleMs());
        // A service that never moves on is asked for the first page, then the page after it a
        // few times.
        const qsizetype stuckAsks = fault == DevServer::Fault::PageStuck ? 1 + ListPaging::kStallTries : -1;
        const QString ends = endsForGood(page, asks, stuckAsks);
        QVERIFY2(ends.isEmpty(), qPrintable(ends));
        QVERIFY(page->list() && !page->list()->isEmpty());
        const QString aftermath = faultAftermath(c);
        QVERIFY2(aftermath.isEmpty(), qPrintable(aftermath));
    }

    // A 401 to the member's query, arriving after someone else signed in, leaves the new
    // session signed in.
    void lateRefusalKeepsTheNewSession()
    {
        SearchPage *page = makePage();
        QTRY_VERIFY(showsSuggestions(page));
        m_server->script(kSearchPath, DevServer::Answer{401, "{}", "application/json", 800});
        submit(page, QStringLiteral("A"));
        QTRY_COMPARE(m_server->requestsTo(kSearchPath).size(), 1);
        QCOMPARE(m_server->requestsTo(kSearchPath).constFirst().header("token"), Catalogue::kMemberToken.toUtf8());
        QVERIFY(signInAs(Catalogue::guestUser()));
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), FaultCase::settleMs());
        QCOMPARE(Consts::token, Catalogue::kGuestToken);
        QVERIFY(Consts::currentUser);
        QVERIFY(showsSuggestions(page));
    }
};

QTEST_MAIN(TestFaultsSearch)
#include "tst_faults_search.moc"
