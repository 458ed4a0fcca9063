// The history and favourites panel against a service that fails its list request in every
// way a service can, met on a tab change after the first tab's list was shown: the panel
// closes on a request without a reply, never shows the earlier tab's titles in place of
// the new ones, keeps answering, and lists again once the service is well.
#include "Catalogue.h"
#include "account/RecentAndList.h"
#include "account/RecentGrid.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "models/UserModels.h"
#include "net/ToModel.h"
#include "support/Drawn.h"
#include "support/FaultCase.h"
#include "support/ScreenWindow.h"
#include "support/ServicePaths.h"
#include "support/SignedIn.h"
#include "support/TestSupport.h"
#include "widgets/MovieCard.h"
#include "widgets/PendingPage.h"
#include "widgets/PlaintButton.h"

#include <QJsonDocument>
#include <QScrollArea>
#include <QTest>

using TestSupport::FaultCase;
using TestSupport::inWindow;

using TestSupport::signInAs;

namespace {

using namespace TestSupport::HistoryPaths;
const QString kFailed = QStringLiteral("Recent 请求失败!");
const QSize kWindow(1920, 1080);

// The cards drawn in the panel's visible grid area.
int cardsOnScreen(const RecentAndList &panel)
{
    if (!panel.scroll()->isVisible())
        return 0;
    const QRect viewport = inWindow(panel.scroll()->viewport());
    int shown = 0;
    for (const MovieCard *card : panel.grid()->findChildren<MovieCard *>()) {
        if (card->isVisible() && viewport.intersects(inWindow(card)))
            ++shown;
    }
    return shown;
}

} // namespace

class TestFaultsHistory : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<RecentAndList> m_panel;
    bool m_show = true;

    // The panel with its first tab's list drawn.
    RecentAndList *openPanel(const QString &type)
    {
        m_panel.reset();
        m_show = true;
        RecentAndList *panel = TestSupport::showAt(m_panel, kWindow, [this, &type] {
            return std::make_unique<RecentAndList>(Binding<bool>::to(m_show), type);
        });
        if (!panel || !QTest::qWaitFor([panel] { return panel->list() && !panel->loading() && cardsOnScreen(*panel) > 0; },
                             FaultCase::settleMs()))
            return nullptr;
        return panel;
    }
    // Clicks the strip's button for the tab at index of the built tabs (the strip shows
    // them right to left).
    static void clickTab(RecentAndList &panel, int index)
    {
        const QList<PlaintButton *> buttons = panel.tabButtons();
        QTest::mouseClick(buttons.at(buttons.size() - 1 - index), Qt::LeftButton);
    }

private slots:
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
        signInAs(Catalogue::memberUser());
        RecentAndList::setDetailPageFactory([](const PlayerData &, Binding<bool> show, QWidget *parent) {
            return new PendingPage(std::move(show), parent);
        });
    }
    void cleanup()
    {
        m_panel.reset();
        m_server.reset();
        Application::signOut();
    }

    void listFails_data()
    {
        FaultCase::addRows({{QStringLiteral("history"), kRecentPath}, {QStringLiteral("favourites"), kCollectPath}});
    }
    void listFails()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        const QString type = path == kRecentPath ? QStringLiteral("recent") : QStringLiteral("collect");
        RecentAndList *panel = openPanel(type);
        QVERIFY(panel);
        const QList<TopTabItem> tabs = RecentAndList::builtTabs();
        QVERIFY(tabs.size() > 2);
        {
            FaultCase c(*m_server, path, fault);
            c.watchFromHere();
            clickTab(*panel, 1);
            QCOMPARE(panel->selectedTabId(), tabs.at(1).id);
            // The earlier tab's titles go at once; the spinner stands in for the new ones.
            QVERIFY(!panel->list());
            QVERIFY(panel->spinner()->isVisible());
            QCOMPARE(cardsOnScreen(*panel), 0);
            QTRY_VERIFY_WITH_TIMEOUT(!m_show || !panel->loading(), FaultCase::settleMs());
            const QString problems = c.problems(); // it asks the service, so only once
            QVERIFY2(problems.isEmpty(), qPrintable(problems));
            QCOMPARE(Consts::token.isEmpty(), fault == DevServer::Fault::Unauthorized);
            if (c.endsInReply()) {
                QVERIFY(m_show);
                QTRY_VERIFY_WITH_TIMEOUT(panel->list() && (cardsOnScreen(*panel) > 0 || panel->emptyView()->isVisible()),
                                         FaultCase::settleMs());
                QCOMPARE(m_server->requestsTo(path).last().query.queryItemValue("type"),
                         QString::number(tabs.at(1).id));
                return;
            }
            if (fault == DevServer::Fault::WrongTypes) {
                // A page that does not read as a list is dropped; the panel waits on.
                QVERIFY(m_show);
                QVERIFY(!panel->list());
                QVERIFY(panel->spinner()->isVisible());
                QVERIFY(panel->rect().contains(inWindow(panel->spinner())));
                QCOMPARE(cardsOnScreen(*panel), 0);
            } else {
                // No reply: the panel closes.
                QVERIFY(!m_show);
                QCOMPARE(c.log().lines().count(kFailed), 1);
                QVERIFY(!panel->list());
                QCOMPARE(cardsOnScreen(*panel), 0);
            }
        }
        // The service answers again: another tab, or the panel opened again, lists.
        if (!Consts::currentUser)
            signInAs(Catalogue::memberUser());
        if (m_show) {
            clickTab(*panel, 2);
            QTRY_VERIFY_WITH_TIMEOUT(panel->list() && !panel->loading(), FaultCase::settleMs());
            QCOMPARE(panel->selectedTabId(), tabs.at(2).id);
            QVERIFY(cardsOnScreen(*panel) > 0 || panel->emptyView()->isVisible());
        } else {
            QVERIFY(openPanel(type));
        }
    }

    // A refusal of a list asked for by one user that arrives after another signed in
    // leaves the new session signed in.
    void lateRefusalKeepsTheNewSession()
    {
        RecentAndList *panel = openPanel(QStringLiteral("recent"));
        QVERIFY(panel);
        m_server->script(kRecentPath, DevServer::Answer{401, R"({"code":401,"msg":"no","data":null,"isJiami":0})",
                                                        "application/json; charset=utf-8", 800});
        LogCapture log;
        clickTab(*panel, 1);
        QTRY_COMPARE(m_server->requestsTo(kRecentPath).size(), 2);
        QCOMPARE(QString::fromUtf8(m_server->requestsTo(kRecentPath).last().header("token")), Catalogue::kMemberToken);
        signInAs(Catalogue::guestUser());
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(kFailed), FaultCase::settleMs());
        QVERIFY(!m_show); // no reply closes the panel
        QCOMPARE(Consts::token, Catalogue::kGuestToken);
        QVERIFY(Consts::currentUser);
    }
};

QTEST_MAIN(TestFaultsHistory)
#include "tst_faults_history.moc"
