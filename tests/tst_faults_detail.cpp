// The detail page against a failing service: loading a title or a collection in place of
// the one shown, and the favourite and subscribe toggles, each meeting every way a reply
// can go wrong; afterwards the page still works.
#include "Catalogue.h"
#include "DemoTitles.h"
#include "DetailCatalogue.h"
#include "app/Consts.h"
#include "detail/ActionTile.h"
#include "detail/DetailActionRow.h"
#include "detail/DetailTabBar.h"
#include "detail/DetailView.h"
#include "pages/TileTap.h"
#include "support/FaultCase.h"
#include "support/FaultScreens.h"
#include "support/ServicePaths.h"
#include "support/SignedIn.h"
#include "support/TestSupport.h"
#include "widgets/PlaintButton.h"

#include <QSignalSpy>
#include <QTest>

using TestSupport::FaultCase;
using TestSupport::onScreen;

namespace {

using namespace TestSupport::DetailPaths;
const QSize kWindow(1280, 800);

// A series still coming out: it has both the favourite and the subscribe tile.
constexpr int kFirstTitle = DetailCatalogue::kComingOut;
constexpr int kOtherTitle = DetailCatalogue::kResumeTitle;

int firstCollection()
{
    for (const DemoTitle &t : DemoTitles::all()) {
        if (t.toplam)
            return t.id;
    }
    return 0;
}

// The page shows a loaded title or collection: its action row and tab bar on screen,
// the spinner gone.
bool loadedDrawn(const DetailView *page)
{
    return (page->detailItem() || page->toplamInfo()) && page->actionRow() && onScreen(page->actionRow()) &&
           onScreen(page->actionRow()->favouriteButton()) && !onScreen(page->spinner());
}

// The page has gone back to its loading display after a failed load: the spinner and
// its close button on screen, nothing of a title.
bool failedDrawn(const DetailView *page)
{
    return page->loadFailed() && !page->detailItem() && !page->toplamInfo() && onScreen(page->spinner()) &&
           onScreen(page->spinnerClose()) && !onScreen(page->actionRow()) && !onScreen(page->tabBar());
}

QImage drawn(QWidget *widget)
{
    return widget->grab().toImage();
}

} // namespace

class TestFaultsDetail : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<DetailView> m_page;
    bool m_show = true;

    DetailView *showPage(qint64 id, bool isToplam = false)
    {
        Consts::screenWidth = kWindow.width();
        Consts::screenHeight = kWindow.height();
        m_page = std::make_unique<DetailView>(detailHandOff(id, isToplam), Binding<bool>::to(m_show));
        m_page->resize(kWindow);
        m_page->show();
        return m_page.get();
    }

    static void signInAgain()
    {
        if (!Consts::currentUser)
            QVERIFY(TestSupport::signInAs(Catalogue::memberUser()));
    }

private slots:
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        QVERIFY(TestSupport::signInAs(Catalogue::memberUser()));
        m_show = true;
        DetailView::setPlayerPageFactory({});
        DetailView::setSearchPageFactory({});
    }
    void cleanup()
    {
        m_page.reset();
        m_server.reset();
    }

    // One title is shown; switching to another (a title, or a collection) meets the
    // fault. The page goes back to its loading display with its close button, nothing of
    // the earlier title shows, and nothing is retried; the page opened again loads.
    void switchingTitles_data()
    {
        FaultCase::addRows({{QStringLiteral("detail"), kDetailPath}, {QStringLiteral("collection"), kCollectionPath}});
    }
    void switchingTitles()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        const bool toCollection = path == kCollectionPath;
        const qint64 next = toCollection ? firstCollection() : kOtherTitle;
        DetailView *page = showPage(kFirstTitle);
        QTRY_VERIFY_WITH_TIMEOUT(loadedDrawn(page), FaultCase::settleMs());
        {
            FaultCase c(*m_server, path, fault);
            c.watchFromHere();
            const qsizetype asked = m_server->requestsTo(path).size();
            QSignalSpy finished(page, &DetailView::loadFinished);
            page->openMovie(detailHandOff(next, toCollection));
            QVERIFY(!onScreen(page->actionRow()));
            QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, FaultCase::settleMs());
            if (c.endsInReply()) {
                QCOMPARE(finished.constFirst().constFirst().toBool(), true);
                QTRY_VERIFY_WITH_TIMEOUT(loadedDrawn(page), FaultCase::settleMs());
                if (toCollection)
                    QCOMPARE(page->toplamInfo()->info.id, next);
                else
                    QCOMPARE(page->detailItem()->id, next);
            } else {
                QCOMPARE(finished.constFirst().constFirst().toBool(), false);
                QTRY_VERIFY_WITH_TIMEOUT(failedDrawn(page), FaultCase::settleMs());
                const qsizetype sent = m_server->requestsTo(path).size() - asked;
                QVERIFY2(sent >= 1 && sent <= TestSupport::mostSendsPerAsk(fault), // not retried
                         qPrintable(QString::number(sent)));
            }
            QVERIFY(TestSupport::sessionAfter(fault, Catalogue::kMemberToken));
            const QString problems = c.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }
        // The loading display offers only its close button: the title opened again loads.
        signInAgain();
        if (!endsInReply(fault)) {
            QTest::mouseClick(page->spinnerClose(), Qt::LeftButton);
            QVERIFY(!m_show);
        }
        m_show = true;
        DetailView *again = showPage(next, toCollection);
        QTRY_VERIFY_WITH_TIMEOUT(loadedDrawn(again), FaultCase::settleMs());
    }

    // A loaded title; the favourite or subscribe tap meets the fault. The mark stays as it
    // was (as drawn), the tile can be tapped again, and the next tap works.
    void marks_data()
    {
        FaultCase::addRows({{QStringLiteral("favourite"), kFavouritePath}, {QStringLiteral("subscribe"), kSubscribePath}});
    }
    void marks()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        const bool favourite = path == kFavouritePath;
        DetailView *page = showPage(kFirstTitle);
        QTRY_VERIFY_WITH_TIMEOUT(loadedDrawn(page), FaultCase::settleMs());
        const auto button = [page, favourite] {
            DetailActionRow *row = page->actionRow();
            return favourite ? row->favouriteButton() : row->subscribeButton();
        };
        const auto marked = [page, favourite] { return favourite ? page->isCollect() : page->isSubscribe(); };
        QVERIFY(onScreen(button()));
        QVERIFY(!marked());
        const QString symbolBefore = page->actionRow()->tile(button())->symbol();
        const QImage before = drawn(button());
        {
            FaultCase c(*m_server, path, fault);
            c.watchFromHere();
            QTest::mouseClick(button(), Qt::LeftButton);
            QVERIFY(page->action_loading());
            QTRY_VERIFY_WITH_TIMEOUT(!page->action_loading(), FaultCase::settleMs());
            QVERIFY(!m_server->requestsTo(path).isEmpty());
            if (c.endsInReply()) {
                QVERIFY(marked());
                QTRY_VERIFY_WITH_TIMEOUT(drawn(button()) != before, FaultCase::settleMs());
                QVERIFY(page->actionRow()->tile(button())->symbol() != symbolBefore);
            } else {
                // A success whose mark is not a Boolean reads as not marked: the same look.
                QVERIFY(!marked());
                QCOMPARE(page->actionRow()->tile(button())->symbol(), symbolBefore);
                QCOMPARE(drawn(button()), before);
            }
            QVERIFY(loadedDrawn(page));
            QVERIFY(TestSupport::sessionAfter(fault, Catalogue::kMemberToken));
            const QString problems = c.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
        }
        signInAgain();
        // The favourite request toggles on the service: when the lost reply's toggle was
        // made there, the first tap only undoes it, and the second shows the change.
        const bool wasMarked = marked();
        for (int tap = 0; tap < 2 && marked() == wasMarked; ++tap) {
            const qsizetype asked = m_server->requestsTo(path).size();
            QTest::mouseClick(button(), Qt::LeftButton);
            QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo(path).size() > asked && !page->action_loading(),
                                     FaultCase::settleMs());
        }
        QVERIFY(marked() != wasMarked);
        QTRY_VERIFY_WITH_TIMEOUT((drawn(button()) != before) == marked(), FaultCase::settleMs());
    }

    // A 401 that comes back after someone else has signed in refuses the old token only.
    void lateRefusalLeavesTheNewSession()
    {
        DetailView *page = showPage(kFirstTitle);
        QTRY_VERIFY_WITH_TIMEOUT(loadedDrawn(page), FaultCase::settleMs());
        m_server->script(kFavouritePath, DevServer::Answer{401, "{}", "application/json", 1500});
        QTest::mouseClick(page->actionRow()->favouriteButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo(kFavouritePath).size(), 1, FaultCase::settleMs());
        QCOMPARE(m_server->requestsTo(kFavouritePath).constFirst().header("token"),
                 Catalogue::kMemberToken.toUtf8());
        QVERIFY(TestSupport::signInAs(Catalogue::guestUser()));
        QTRY_VERIFY_WITH_TIMEOUT(!page->action_loading(), FaultCase::settleMs());
        QCOMPARE(Consts::token, Catalogue::kGuestToken);
        QVERIFY(Consts::currentUser);
        QVERIFY(!page->isCollect());
        QVERIFY(loadedDrawn(page));
    }

private:
    static bool endsInReply(DevServer::Fault fault) { return fault == DevServer::Fault::SlowDrip; }
};

QTEST_MAIN(TestFaultsDetail)
#include "tst_faults_detail.moc"
