// The filter page against a failing service: its options and its list pages, each meeting
// every way a reply can go wrong; afterwards the page still works.
#include "Catalogue.h"
#include "app/Binding.h"
#include "app/Consts.h"
#include "browse/FilterCategoryButton.h"
#include "browse/FilterGrid.h"
#include "browse/FilterPage.h"
#include "support/FaultCase.h"
#include "support/FaultScreens.h"
#include "support/SignedIn.h"
#include "support/TestSupport.h"
#include "support/ServicePaths.h"
#include "widgets/PlaintButton.h"

#include <QTest>

using TestSupport::FaultCase;
using TestSupport::onScreen;
using TestSupport::showsSpinner;

namespace {

using namespace TestSupport::FilterPaths;
const QSize kWindow(1280, 600);

// The options are drawn: the category column with its entries on screen.
bool optionsDrawn(const FilterPage *page)
{
    const auto buttons = page->categoryButtons();
    return page->filterData().has_value() && buttons.size() > 1 && onScreen(buttons.at(0)) &&
           onScreen(buttons.at(1));
}

// A list page is in and its first poster drawn.
bool titlesDrawn(const FilterPage *page)
{
    return !page->loading() && page->list().has_value() && !page->list()->isEmpty() &&
           onScreen(page->grid()) && onScreen(page->grid()->cellButton(0));
}

} // namespace

class TestFaultsFilter : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<FilterPage> m_page;
    bool m_show = true;

    FilterPage *showPage()
    {
        Consts::screenWidth = kWindow.width();
        m_page = std::make_unique<FilterPage>(Binding<bool>::to(m_show), true, [](const PlayerData &) {});
        m_page->resize(kWindow);
        m_page->show();
        return m_page.get();
    }

private slots:
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        QVERIFY(TestSupport::signInAs(Catalogue::memberUser()));
        m_show = true;
    }
    void cleanup()
    {
        m_page.reset();
        m_server.reset();
    }

    // The options fail: the content pane keeps its spinner, the column stays empty and no
    // list is asked for. They are asked for as the page comes on screen, so the page
    // opened again takes them.
    void options_data()
    {
        FaultCase::addRows({{QStringLiteral("options"), kOptionsPath}});
    }
    void options()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        {
            FaultCase c(*m_server, path, fault);
            FilterPage *page = showPage();
            QVERIFY(QTest::qWaitForWindowExposed(page));
            c.watchFromHere();
            QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsTo(path).isEmpty(), FaultCase::settleMs());
            if (c.endsInReply()) {
                QTRY_VERIFY_WITH_TIMEOUT(optionsDrawn(page) && titlesDrawn(page), FaultCase::settleMs());
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), FaultCase::settleMs());
                QVERIFY(!page->filterData().has_value());
                QVERIFY(page->categoryButtons().isEmpty());
                QVERIFY(showsSpinner(page));
                QVERIFY(!onScreen(page->grid()));
                QCOMPARE(m_server->requestsTo(kListPath).size(), 0);
            }
            QVERIFY(TestSupport::sessionAfter(fault, Catalogue::kMemberToken));
            const QString problems = c.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }
        m_page.reset();
        if (!Consts::currentUser)
            QVERIFY(TestSupport::signInAs(Catalogue::memberUser()));
        FilterPage *again = showPage();
        QTRY_VERIFY_WITH_TIMEOUT(optionsDrawn(again) && titlesDrawn(again), FaultCase::settleMs());
    }

    // The first choice's titles are drawn; the next choice meets the fault. The grid is
    // emptied at once and stays so with its spinner (the earlier titles never come back),
    // and the choice after that fills it.
    void listPage_data()
    {
        FaultCase::addRows({{QStringLiteral("list"), kListPath}});
    }
    void listPage()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        FilterPage *page = showPage();
        QTRY_VERIFY_WITH_TIMEOUT(optionsDrawn(page) && titlesDrawn(page), FaultCase::settleMs());
        {
            FaultCase c(*m_server, path, fault);
            c.watchFromHere();
            const qsizetype asked = m_server->requestsTo(kListPath).size();
            page->categoryButtons().at(1)->click();
            QCOMPARE(page->leftIndex(), 0);
            QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo(kListPath).size() > asked, FaultCase::settleMs());
            if (c.endsInReply()) {
                QTRY_VERIFY_WITH_TIMEOUT(titlesDrawn(page), FaultCase::settleMs());
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), FaultCase::settleMs());
                QVERIFY(!page->list().has_value());
                QCOMPARE(page->grid()->count(), 0);
                QVERIFY(!onScreen(page->grid()->cellButton(0)));
                QVERIFY(onScreen(page->listSpinner()));
            }
            QVERIFY(TestSupport::sessionAfter(fault, Catalogue::kMemberToken));
            const QString problems = c.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }
        if (!Consts::currentUser)
            QVERIFY(TestSupport::signInAs(Catalogue::memberUser()));
        page->categoryButtons().at(0)->click();
        QCOMPARE(page->leftIndex(), -1);
        QTRY_VERIFY_WITH_TIMEOUT(titlesDrawn(page), FaultCase::settleMs());
        QVERIFY(!onScreen(page->listSpinner()));
    }

    void pageNumbers_data()
    {
        FaultCase::addRows({{QStringLiteral("list"), kListPath}}, DevServer::pageFaults());
    }
    // Whatever numbers the service gives its pages, the grid asks only for pages there are,
    // never as fast as the service answers, and ends with its end text on screen.
    void pageNumbers()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        FaultCase c(*m_server, path, fault);
        TestSupport::PageAsks asks(*m_server, path);
        FilterPage *page = showPage();
        QTRY_VERIFY_WITH_TIMEOUT(optionsDrawn(page) && titlesDrawn(page), FaultCase::settleMs());
        c.watchFromHere();
        // A service that never moves on is asked for the first page, then the page after it a
        // few times.
        const qsizetype stuckAsks = fault == DevServer::Fault::PageStuck ? 1 + ListPaging::kStallTries : -1;
        const QString ends = TestSupport::endsForGood(page, asks, stuckAsks);
        QVERIFY2(ends.isEmpty(), qPrintable(ends));
        QVERIFY(page->list() && !page->list()->isEmpty());
        const QString problems = c.problems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // A 401 that comes back after someone else has signed in refuses the old token only.
    void lateRefusalLeavesTheNewSession()
    {
        FilterPage *page = showPage();
        QTRY_VERIFY_WITH_TIMEOUT(optionsDrawn(page) && titlesDrawn(page), FaultCase::settleMs());
        m_server->script(kListPath, DevServer::Answer{401, "{}", "application/json", 1500});
        const qsizetype asked = m_server->requestsTo(kListPath).size();
        page->categoryButtons().at(1)->click();
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo(kListPath).size(), asked + 1, FaultCase::settleMs());
        QCOMPARE(m_server->requestsTo(kListPath).constLast().header("token"), Catalogue::kMemberToken.toUtf8());
        QVERIFY(TestSupport::signInAs(Catalogue::guestUser()));
        QTRY_VERIFY_WITH_TIMEOUT(!page->loading(), FaultCase::settleMs());
        QVERIFY(onScreen(page->listSpinner()));
        QCOMPARE(Consts::token, Catalogue::kGuestToken);
        QVERIFY(Consts::currentUser);
    }
};

QTEST_MAIN(TestFaultsFilter)
#include "tst_faults_filter.moc"
