// The home feed in the program's own window, worked as a person works it: with the
// keyboard focus inside a row, and after the player has been open. Hiding the row that
// holds the focus moves the focus on and scrolls the feed, which calls back into the
// feed's lazy column while it replaces its rows: a category tap in that state must show
// the new category's feed, drawn, and leave no row of the old one alive.
#include "Catalogue.h"
#include "DemoTitles.h"
#include "HomeFeed.h"
#include "app/AppWindow.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/MainView.h"
#include "app/TovrinForMacApp.h"
#include "detail/DetailTabBar.h"
#include "detail/DetailView.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "home/TabChildView.h"
#include "home/ViewType1.h"
#include "pages/TileTap.h"
#include "player/PlayerPage.h"
#include "shell/Pages.h"
#include "support/Drawn.h"
#include "support/FakeWebPlayer.h"
#include "support/SignedIn.h"
#include "support/TestSupport.h"
#include "widgets/LazyColumn.h"
#include "widgets/MyImageView.h"
#include "widgets/PlaintButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonArray>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <memory>

using namespace TestSupport;

namespace {

constexpr int kReplyMs = 20000;
const QSize kWindow(1280, 800);

QPointer<FakeWebPlayer> g_web;

// A feed as the trial met it: a banner row, then ten lines of posters.
QJsonObject bannerThenPosterLines(int category, int page)
{
    QJsonObject data = HomeFeed::tabData(category, page, 0);
    if (page > 1)
        return QJsonObject{{"current_page", page}, {"data", QJsonArray()}};
    const QJsonArray usual = data.value("data").toArray();
    QJsonArray rows;
    for (const QJsonValue &row : usual) {
        if (row.toObject().value("ui_type").toInt() == 1) {
            rows.append(row);
            break;
        }
    }
    const QJsonArray lines = HomeFeed::tabData(category, 1, 0, HomeFeed::Shape{10, 8, 1}).value("data").toArray();
    for (const QJsonValue &row : lines)
        rows.append(row);
    data.insert("data", rows);
    return data;
}

bool onScreen(QWidget *w)
{
    return w && w->isVisible() && !w->visibleRegion().isEmpty();
}

void tap(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

} // namespace

class TestFeedFocus : public QObject
{
    Q_OBJECT

    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TovrinForMacApp> m_program;

    HomeView *home() const { return qobject_cast<HomeView *>(m_program->mainView()->home()); }
    TabChildView *feed() const { return home()->tabChildView(); }

    // The window, its feed on category index and the first rows in, and the window active
    // so that the keyboard goes to it.
    bool openOn(int index)
    {
        Consts::screenWidth = kWindow.width();
        Consts::screenHeight = kWindow.height();
        m_program = std::make_unique<TovrinForMacApp>(
            [](Application *application, QWidget *parent) { return new HomeView(application, parent); });
        m_program->window()->resize(kWindow);
        m_program->window()->show();
        QApplication::setActiveWindow(m_program->window());
        if (!QTest::qWaitForWindowActive(m_program->window()))
            return false;
        if (!QTest::qWaitFor([this] { return home() && feed()->cats().size() > 2 && !feed()->tabData().isEmpty(); },
                             kReplyMs))
            return false;
        if (index != 0) {
            tap(feed()->tabButton(index));
            if (!QTest::qWaitFor(
                    [this, index] { return feed()->catIndex() == index && !feed()->tabData().isEmpty(); }, kReplyMs))
                return false;
        }
        return QTest::qWaitFor([this] { return bannerButton() != nullptr; }, kReplyMs);
    }

    // A button of the banner row in sight, once it is built and shown.
    QAbstractButton *bannerButton() const
    {
        for (ViewType1 *banner : feed()->findChildren<ViewType1 *>()) {
            for (QAbstractButton *b : banner->findChildren<QAbstractButton *>()) {
                if (onScreen(b) && b->focusPolicy() & Qt::TabFocus)
                    return b;
            }
        }
        return nullptr;
    }

    bool feedHoldsTheFocus() const
    {
        return feed()->feedRows()->isAncestorOf(QApplication::focusWidget());
    }

    bool focusInBanner() const
    {
        QWidget *focus = QApplication::focusWidget();
        for (ViewType1 *banner : feed()->findChildren<ViewType1 *>()) {
            if (focus && banner->isAncestorOf(focus))
                return true;
        }
        return false;
    }

    // The feed of category index is shown: its rows are the column's, the first drawn at
    // the top of the feed, and no row of another feed is left alive in the column.
    void checkFeedOf(int index)
    {
        QTRY_VERIFY_WITH_TIMEOUT(feed()->catIndex() == index && !feed()->tabData().isEmpty() &&
                                     !feed()->loadingData(),
                                 kReplyMs);
        LazyColumn *column = feed()->feedRows();
        QCOMPARE(column->count(), feed()->tabData().size());
        QTRY_VERIFY_WITH_TIMEOUT(column->row(0) && onScreen(column->row(0)), kReplyMs);
        // Once the rows handed over for deletion have gone, every row left is one the
        // column holds.
        const auto strays = [column] {
            const QList<QWidget *> kept = column->rows();
            QStringList out;
            for (QWidget *child : column->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                if (!kept.contains(child))
                    out << QString::fromLatin1(child->metaObject()->className());
            }
            return out;
        };
        QTRY_VERIFY2_WITH_TIMEOUT(strays().isEmpty(), qPrintable(strays().join(", ")), kReplyMs);
        // Drawn from its top: the first row at the top of the feed's view, and the window
        // shows the row's own pixels there.
        QScrollArea *scroll = feed()->feedScrollArea();
        QCOMPARE(scroll->verticalScrollBar()->value(), 0);
        QWidget *first = column->row(0);
        QCOMPARE(first->mapTo(scroll->viewport(), QPoint(0, 0)).y(), 0);
        const QPoint inFirst(first->width() / 2, qMin(first->height() - 1, scroll->viewport()->height() / 2));
        QTRY_COMPARE_WITH_TIMEOUT(
            m_program->window()->grab().toImage().pixelColor(first->mapTo(m_program->window(), inFirst)),
            first->grab().toImage().pixelColor(inFirst), kReplyMs);
    }

private slots:
    void init()
    {
        resetAppState();
        Application::resetUserState();
        m_server = startFakeService();
        m_server->script(QStringLiteral("/tvapi/Index/getTabData"), [this](const DevServer::Request &r) {
            return m_server->reply(bannerThenPosterLines(r.query.queryItemValue("id").toInt(),
                                                         r.query.queryItemValue("page").toInt()),
                                   false);
        });
        installPages();
        // The player without the web engine: what matters here is where it leaves the focus.
        DetailView::setPlayerPageFactory([](const PlayerData &data, Binding<bool> show, QWidget *parent) -> QWidget * {
            g_web = new FakeWebPlayer;
            return new PlayerPage(std::move(show), data, g_web, parent);
        });
    }

    void cleanup()
    {
        m_program.reset();
        PageOverlay::clearFactories();
        DetailView::setPlayerPageFactory({});
        DetailView::setSearchPageFactory({});
        TabChildView::setFilterPageFactory({});
        m_server.reset();
        Application::signOut();
        Consts::pageShowing = false;
    }

    // Tab (or Shift+Tab) until a control of the banner row holds the focus, then tap
    // another category.
    void categoryTapWithTheFocusInARow_data()
    {
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<int>("to");
        QTest::newRow("tab, next category") << Qt::Key_Tab << 1;
        QTest::newRow("tab, later category") << Qt::Key_Tab << 3;
        QTest::newRow("backtab, next category") << Qt::Key_Backtab << 1;
    }
    void categoryTapWithTheFocusInARow()
    {
        QFETCH(Qt::Key, key);
        QFETCH(int, to);
        QVERIFY(openOn(0));
        for (int presses = 0; presses < 60 && !focusInBanner(); ++presses)
            QTest::keyClick(m_program->window(), key);
        QVERIFY2(focusInBanner(), "the keyboard never reached the banner");
        tap(feed()->tabButton(to));
        checkFeedOf(to);
        // And back, with the focus wherever the first tap left it.
        tap(feed()->tabButton(0));
        checkFeedOf(0);
    }

    // Play a title, resize the window while the player is open, close the player and the
    // title page, then tap the first category.
    void categoryTapAfterThePlayer_data()
    {
        QTest::addColumn<QList<QSize>>("sizes");
        QTest::newRow("to the smallest") << QList<QSize>{QSize(1002, 642)};
        QTest::newRow("larger and back") << QList<QSize>{QSize(1500, 900), kWindow};
    }
    void categoryTapAfterThePlayer()
    {
        QFETCH(QList<QSize>, sizes);
        QVERIFY(signInAs(Catalogue::memberUser()));
        QVERIFY(openOn(1));
        home()->openDetail(detailHandOff(DemoTitles::kSeries45, false));
        QPointer<DetailView> detail = qobject_cast<DetailView *>(home()->overlay()->page(0));
        QVERIFY(detail);
        QTRY_VERIFY_WITH_TIMEOUT(detail && detail->detailItem(), kReplyMs);
        detail->playSet(1);
        QPointer<PlayerPage> player = qobject_cast<PlayerPage *>(detail->overlayPage());
        QVERIFY(player && g_web);
        g_web->post(QStringLiteral("player_create_finish"));
        // The player holds the focus, as after a click into its picture.
        player->closeButton()->setFocus(Qt::MouseFocusReason);
        for (const QSize size : std::as_const(sizes)) {
            m_program->window()->resize(size);
            QTRY_COMPARE_WITH_TIMEOUT(QSizeF(Consts::screenWidth, Consts::screenHeight), QSizeF(size), kReplyMs);
            // The feed behind the player has fitted its rows to the new width.
            QTRY_COMPARE_WITH_TIMEOUT(feed()->feedRows()->row(0)->width(), feed()->feedRows()->width(), kReplyMs);
        }
        tap(player->closeButton());
        QTRY_VERIFY_WITH_TIMEOUT(player.isNull(), kReplyMs);
        QTRY_VERIFY_WITH_TIMEOUT(detail && onScreen(detail->tabBar()->closeButton()), kReplyMs);
        tap(detail->tabBar()->closeButton());
        QTRY_VERIFY_WITH_TIMEOUT(detail.isNull(), kReplyMs);
        QTRY_VERIFY_WITH_TIMEOUT(home()->overlay()->isEmpty(), kReplyMs);
        QVERIFY2(feedHoldsTheFocus(), "the focus went elsewhere after the player");
        tap(feed()->tabButton(0));
        checkFeedOf(0);
    }
};

QTEST_MAIN(TestFeedFocus)
#include "tst_feedfocus.moc"
