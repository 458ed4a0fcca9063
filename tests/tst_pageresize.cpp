// Every page laid over the home screen, resized while it is open, as a person drags the
// window: the real window (its debounced size, Consts, "window_size_changed"), the home
// screen's router and the pages it raises, against the fake service. One table over the
// page families (and two pages that pages lay over themselves): each is opened at one
// size, the window is taken to the smallest size, a large one and a middle one, and at
// each the page must cover the window, draw its own pixels at the window's right and
// bottom edges, keep its parts inside its width, and be laid out exactly as the same page
// opened at that size. Screenshots of each step go to the test output folder
// (pageresize-<family>-<W>x<H>.png).
#include "Catalogue.h"
#include "DemoTitles.h"
#include "account/RecentAndList.h"
#include "account/UserCenter.h"
#include "account/UserLogin.h"
#include "account/VipPage.h"
#include "app/AppWindow.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "browse/FilterPage.h"
#include "browse/RankList.h"
#include "browse/SearchPage.h"
#include "browse/StudioDetailView.h"
#include "detail/DetailView.h"
#include "detail/EpisodeSection.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "home/TabChildView.h"
#include "pages/ObserverdParam.h"
#include "pages/TileTap.h"
#include "player/PlayerPage.h"
#include "shell/Pages.h"
#include "support/BrowsePages.h"
#include "support/FakeWebPlayer.h"
#include "support/SignedIn.h"
#include "support/TestSupport.h"
#include "widgets/MyImageView.h"
#include "widgets/Transitions.h"

#include <QAbstractScrollArea>
#include <QElapsedTimer>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <algorithm>
#include <memory>

using namespace TestSupport;

namespace {

constexpr int kReplyMs = 15000;

// The web player of the player page opened last.
QPointer<FakeWebPlayer> g_web;

enum class Family
{
    Detail,
    Player,
    Account,
    Search,
    History,
    Studio,
    SignIn,
    Filter,
    Ranking,
    Membership,
    // Pages that other pages lay over themselves.
    DetailOverRanking,
    MembershipOverAccount
};

// The program's window holding the home screen, made at a size as the program makes it:
// the lengths worked out for that size first.
class Screen
{
public:
    explicit Screen(QSize size)
    {
        Consts::screenWidth = size.width();
        Consts::screenHeight = size.height();
        home = new HomeView(&app);
        window = std::make_unique<AppWindow>(&app, home);
        window->resize(size);
        window->show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(window.get()); }

    Application app;
    HomeView *home = nullptr; // the window's
    std::unique_ptr<AppWindow> window;
};

bool settled(QWidget *page)
{
    return page && !Transitions::isAnimating(page) && page->isVisible();
}

// Opens the family's page on the home screen and waits until it shows what it loaded;
// null when it never does.
QWidget *openPage(Family family, HomeView &home)
{
    PageOverlay *overlay = home.overlay();
    QPointer<QWidget> page;
    std::function<bool()> ready = [] { return true; };
    switch (family) {
    case Family::Detail:
    case Family::Player: {
        home.openDetail(detailHandOff(DemoTitles::kSeries45, false));
        QPointer<DetailView> detail = qobject_cast<DetailView *>(overlay->page(0));
        if (!detail ||
            !QTest::qWaitFor([&] { return detail && detail->detailItem() && detail->episodeSection(); },
                             kReplyMs))
            return nullptr;
        page = detail.data();
        if (family == Family::Player) {
            if (!QTest::qWaitFor([&] { return settled(detail); }, kReplyMs))
                return nullptr;
            detail->playSet(1);
            page = detail->overlayPage();
            if (!qobject_cast<PlayerPage *>(page.data()) || !g_web)
                return nullptr;
            g_web->post(QStringLiteral("player_create_finish")); // its controls all show
            ready = [page] { return qobject_cast<PlayerPage *>(page.data())->bottomRow()->isVisible(); };
        }
        break;
    }
    case Family::Account:
        home.setShowUser(true);
        page = overlay->page(0);
        ready = [page] { return qobject_cast<UserCenter *>(page.data()) != nullptr; };
        break;
    case Family::Search: {
        home.setShowSearch(true);
        auto *search = qobject_cast<SearchPage *>(overlay->page(0));
        page = search;
        ready = [search = QPointer<SearchPage>(search)] { return search && search->searchInfo(); };
        break;
    }
    case Family::History: {
        home.openRecentList(QStringLiteral("recent"));
        auto *history = qobject_cast<RecentAndList *>(overlay->page(0));
        page = history;
        ready = [history = QPointer<RecentAndList>(history)] {
            return history && history->list() && !history->list()->isEmpty() && !history->loading();
        };
        break;
    }
    case Family::Studio: {
        ChildItem tile;
        tile.id = DemoTitles::studios().first().id;
        tile.name = DemoTitles::studios().first().name;
        home.openStudioDetail(tile);
        auto *studio = qobject_cast<StudioDetailView *>(overlay->page(0));
        page = studio;
        ready = [studio = QPointer<StudioDetailView>(studio)] {
            return studio && studio->detailModel() && studio->list() && !studio->list()->isEmpty();
        };
        break;
    }
    case Family::SignIn: {
        home.setShowLogin(true);
        auto *login = qobject_cast<UserLogin *>(overlay->page(2));
        page = login;
        ready = [login = QPointer<UserLogin>(login)] { return login && !login->loginCode().isEmpty(); };
        break;
    }
    case Family::Filter: {
        home.showRankParam()->request(QStringLiteral("filter"));
        auto *filter = qobject_cast<FilterPage *>(overlay->page(0));
        page = filter;
        ready = [filter = QPointer<FilterPage>(filter)] {
            return filter && filter->list() && !filter->list()->isEmpty() && !filter->loading();
        };
        break;
    }
    case Family::Ranking: {
        home.showRankParam()->request(QStringLiteral("rank"));
        auto *rank = qobject_cast<RankList *>(overlay->page(0));
        page = rank;
        ready = [rank = QPointer<RankList>(rank)] {
            return rank && rank->list() && !rank->list()->isEmpty() && !rank->loading();
        };
        break;
    }
    case Family::Membership: {
        home.setShowVip(true);
        auto *vip = qobject_cast<VipPage *>(overlay->page(1));
        page = vip;
        ready = [vip = QPointer<VipPage>(vip)] { return vip && vip->hasQrImage(); };
        break;
    }
    case Family::DetailOverRanking: {
        auto *rank = qobject_cast<RankList *>(openPage(Family::Ranking, home));
        if (!rank)
            return nullptr;
        rank->openTitle(rank->list()->first());
        auto *detail = qobject_cast<DetailView *>(rank->detailPage());
        page = detail;
        ready = [detail = QPointer<DetailView>(detail)] { return detail && detail->detailItem(); };
        break;
    }
    case Family::MembershipOverAccount: {
        auto *account = qobject_cast<UserCenter *>(openPage(Family::Account, home));
        if (!account)
            return nullptr;
        account->buyVip();
        auto *vip = qobject_cast<VipPage *>(account->layerPage());
        page = vip;
        ready = [vip = QPointer<VipPage>(vip)] { return vip && vip->hasQrImage(); };
        break;
    }
    }
    if (!page || !QTest::qWaitFor([&] { return ready() && settled(page); }, kReplyMs))
        return nullptr;
    // The pictures in sight (a page may have none), so that what is drawn and laid out no
    // longer changes.
    (void)QTest::qWaitFor([&] { return !page || picturesInSightArrived(page); }, 5000);
    QTest::qWait(MyImageView::kFadeMs + 100);
    return page;
}

// What of part is in sight on page: its rectangle cut by each of its parents'.
QRect inSight(QWidget *part, QWidget *page)
{
    QRect seen(part->mapTo(page, QPoint(0, 0)), part->size());
    for (QWidget *up = part->parentWidget(); up && up != page; up = up->parentWidget())
        seen &= QRect(up->mapTo(page, QPoint(0, 0)), up->size());
    return seen & page->rect();
}

// Whether part lies in a list that scrolls sideways (a row of tags wider than the page).
bool inSidewaysList(QWidget *part, QWidget *page)
{
    for (QWidget *up = part->parentWidget(); up && up != page; up = up->parentWidget()) {
        auto *area = qobject_cast<QAbstractScrollArea *>(up);
        if (area && area->horizontalScrollBar()->maximum() > 0)
            return true;
    }
    return false;
}

// The parts of a page as drawn: every part that shows in sight, the part of it in sight
// and its whole width, and the size of its text; in one order whatever the order the
// parts were made in. (What lies out of sight, such as the parts of a list made ahead of
// a scroll, the length of a list that may hold more titles, or how far a list that
// scrolls sideways reaches, is left out.)
QStringList layoutOf(QWidget *page)
{
    QStringList out;
    for (QWidget *part : page->findChildren<QWidget *>()) {
        const QRect seen = inSight(part, page);
        if (!part->isVisibleTo(page) || seen.isEmpty())
            continue;
        const int width = inSidewaysList(part, page) ? seen.width() : part->width();
        const QRect r(seen.topLeft(), QSize(width, seen.height()));
        const QFont font = part->font();
        QString line = QStringLiteral("%1 %2 %3,%4 %5x%6 font %7/%8")
                           .arg(QString::fromLatin1(part->metaObject()->className()), part->objectName())
                           .arg(r.x())
                           .arg(r.y())
                           .arg(r.width())
                           .arg(r.height())
                           .arg(font.pixelSize())
                           .arg(font.pointSizeF());
        if (auto *label = qobject_cast<QLabel *>(part))
            line += QStringLiteral(" \"%1\"").arg(label->text().left(12));
        out << line;
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Waits until the page's layout stays as it is for a while (what follows a resize has
// all been done: the window's size passed on, throttled relayouts, lists made again);
// false when it keeps changing.
bool layoutStill(QWidget *page)
{
    QStringList before = layoutOf(page);
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 20000 * kSlowdown) {
        QTest::qWait(400);
        if (!page)
            return false;
        const QStringList now = layoutOf(page);
        if (now == before)
            return true;
        before = now;
    }
    return false;
}

// Parts wider than the page reaches, or past its sides: what a list that scrolls
// sideways holds is left out.
QStringList partsOutside(QWidget *page)
{
    QStringList out;
    for (QWidget *part : page->findChildren<QWidget *>()) {
        if (!part->isVisibleTo(page))
            continue;
        if (inSidewaysList(part, page))
            continue;
        const QRect r(part->mapTo(page, QPoint(0, 0)), part->size());
        if (r.width() > 0 && (r.left() < 0 || r.right() >= page->width()))
            out << QStringLiteral("%1 %2 x %3..%4 in %5")
                       .arg(QString::fromLatin1(part->metaObject()->className()), part->objectName())
                       .arg(r.left())
                       .arg(r.right())
                       .arg(page->width());
    }
    return out;
}

// How many titles the page's list holds (0 without one).
qsizetype listLength(QWidget *page)
{
    if (auto *history = qobject_cast<RecentAndList *>(page))
        return history->list() ? history->list()->size() : 0;
    if (auto *filter = qobject_cast<FilterPage *>(page))
        return filter->list() ? filter->list()->size() : 0;
    if (auto *rank = qobject_cast<RankList *>(page))
        return rank->list() ? rank->list()->size() : 0;
    if (auto *studio = qobject_cast<StudioDetailView *>(page))
        return studio->list() ? studio->list()->size() : 0;
    return 0;
}

// Asks for the list's next page, as a scroll to its end does, and waits for it; false
// when none came.
bool loadNextPage(QWidget *page)
{
    const qsizetype before = listLength(page);
    if (auto *history = qobject_cast<RecentAndList *>(page))
        history->nextPage();
    else if (auto *filter = qobject_cast<FilterPage *>(page))
        filter->loadMore();
    else if (auto *rank = qobject_cast<RankList *>(page))
        rank->loadMore();
    else if (auto *studio = qobject_cast<StudioDetailView *>(page))
        studio->loadMore();
    return QTest::qWaitFor([&] { return listLength(page) > before; }, kReplyMs);
}

QString familyName(Family family)
{
    switch (family) {
    case Family::Detail:
        return QStringLiteral("detail");
    case Family::Player:
        return QStringLiteral("player");
    case Family::Account:
        return QStringLiteral("account");
    case Family::Search:
        return QStringLiteral("search");
    case Family::History:
        return QStringLiteral("history");
    case Family::Studio:
        return QStringLiteral("studio");
    case Family::SignIn:
        return QStringLiteral("signin");
    case Family::Filter:
        return QStringLiteral("filter");
    case Family::Ranking:
        return QStringLiteral("ranking");
    case Family::Membership:
        return QStringLiteral("membership");
    case Family::DetailOverRanking:
        return QStringLiteral("detail-over-ranking");
    case Family::MembershipOverAccount:
        return QStringLiteral("membership-over-account");
    }
    return {};
}

} // namespace

Q_DECLARE_METATYPE(Family)

class TestPageResize : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;

private slots:
    void init()
    {
        resetAppState();
        Application::resetUserState();
        m_server = startFakeService();
        MyImageView::setDisappearHook([] {});
        VipPage::setPollInterval(3600 * 1000);
        installPages();
        // The player without the web engine: the page as it is before the engine has loaded.
        DetailView::setPlayerPageFactory(
            [](const PlayerData &data, Binding<bool> show, QWidget *parent) -> QWidget * {
                g_web = new FakeWebPlayer;
                return new PlayerPage(std::move(show), data, g_web, parent);
            });
    }
    void cleanup()
    {
        PageOverlay::clearFactories();
        DetailView::setPlayerPageFactory({});
        DetailView::setSearchPageFactory({});
        TabChildView::setFilterPageFactory({});
        UserCenter::setLoginPageFactory({});
        UserCenter::setVipPageFactory({});
        VipPage::setPollInterval(VipPage::kPollMs);
        m_server.reset();
        Application::signOut();
        Consts::pageShowing = false;
    }

    void pagesFollowTheWindow_data()
    {
        QTest::addColumn<Family>("family");
        for (Family f : {Family::Detail, Family::Player, Family::Account, Family::Search, Family::History,
                         Family::Studio, Family::SignIn, Family::Filter, Family::Ranking, Family::Membership,
                         Family::DetailOverRanking, Family::MembershipOverAccount})
            QTest::newRow(qPrintable(familyName(f))) << f;
    }

    void pagesFollowTheWindow()
    {
        QFETCH(Family, family);
        if (family != Family::SignIn)
            QVERIFY(signInAs(Catalogue::memberUser()));
        const QString name = familyName(family);

        Screen screen(QSize(1700, 1000));
        QVERIFY(screen.exposed());
        QPointer<QWidget> page = openPage(family, *screen.home);
        QVERIFY2(page, "the page never showed what it loaded");

        for (const QSize size : {QSize(1002, 642), QSize(1920, 1080), QSize(1280, 800)}) {
            const QString step = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
            screen.window->resize(size);
            // The window passes its size on (0.3 s), the pages take it; then nothing moves.
            QTRY_COMPARE(QSizeF(Consts::screenWidth, Consts::screenHeight), QSizeF(size));
            QVERIFY(page);
            QVERIFY(layoutStill(page));
            QCOMPARE(screen.window->size(), size);

            // The page covers the window.
            QCOMPARE(QRect(page->mapTo(screen.window.get(), QPoint(0, 0)), page->size()),
                     QRect(QPoint(0, 0), size));
            // What the window shows at its right and bottom edges is the page's own drawing.
            const QImage shown = screen.window->grab().toImage();
            const QImage own = page->grab().toImage();
            QCOMPARE(own.size(), size);
            for (const QPoint at :
                 {QPoint(size.width() - 2, size.height() / 2), QPoint(size.width() / 2, size.height() - 2),
                  QPoint(size.width() - 2, size.height() - 2)}) {
                QVERIFY2(shown.pixelColor(at) == own.pixelColor(at),
                         qPrintable(QStringLiteral("%1 at %2,%3: the window shows %4, the page draws %5")
                                        .arg(step)
                                        .arg(at.x())
                                        .arg(at.y())
                                        .arg(shown.pixelColor(at).name(), own.pixelColor(at).name())));
                QCOMPARE(own.pixelColor(at).alpha(), 255);
            }
            // Nothing of it runs past its sides.
            const QStringList outside = partsOutside(page);
            QVERIFY2(outside.isEmpty(),
                     qPrintable(step + QStringLiteral(": ") + outside.mid(0, 8).join(QStringLiteral("; "))));
            saveShot(screen.window.get(), QStringLiteral("pageresize-%1").arg(name), size);

            // Laid out exactly as the same page opened at this size.
            const QStringList resized = layoutOf(page);
            {
                Screen fresh(size);
                QVERIFY(fresh.exposed());
                QPointer<QWidget> reference = openPage(family, *fresh.home);
                QVERIFY2(reference, "the reference page never showed what it loaded");
                // As many titles as the resized page has come to hold (a smaller window
                // shows more of a list, so it may have asked for more).
                while (reference && listLength(reference) < listLength(page))
                    QVERIFY(loadNextPage(reference));
                QVERIFY(layoutStill(reference));
                const QStringList opened = layoutOf(reference);
                if (resized != opened) {
                    QStringList onlyResized, onlyOpened;
                    std::set_difference(resized.cbegin(), resized.cend(), opened.cbegin(), opened.cend(),
                                        std::back_inserter(onlyResized));
                    std::set_difference(opened.cbegin(), opened.cend(), resized.cbegin(), resized.cend(),
                                        std::back_inserter(onlyOpened));
                    for (const QString &line : onlyResized.mid(0, 15))
                        qInfo("resized only: %s", qPrintable(line));
                    for (const QString &line : onlyOpened.mid(0, 15))
                        qInfo("opened only:  %s", qPrintable(line));
                    QFAIL(qPrintable(QStringLiteral("%1: %2 parts differ from the page opened at that size")
                                         .arg(step)
                                         .arg(onlyResized.size() + onlyOpened.size())));
                }
            }
        }
    }
};

QTEST_MAIN(TestPageResize)
#include "tst_pageresize.moc"
