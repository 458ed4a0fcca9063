// The whole app in its one window, worked for a long while against the fake service:
// title pages and the player opened and closed over and over, categories and titles
// switched while replies are held back. Afterwards nothing of a page is left alive, no
// request is under way, and the number of objects has not grown with the rounds.
// Nothing here is timed; the waits only wait for what must come.
#include "Catalogue.h"
#include "CommentsCatalogue.h"
#include "DemoTitles.h"
#include "DetailCatalogue.h"
#include "HomeFeed.h"
#include "PlayAddressCatalogue.h"
#include "PlayService.h"
#include "app/AppWindow.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "app/MainView.h"
#include "app/TovrinForMacApp.h"
#include "detail/DetailTabBar.h"
#include "detail/DetailView.h"
#include "home/GridRow.h"
#include "home/HeaderBar.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "home/TabChildView.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "player/PlayerPage.h"
#include "shell/Pages.h"
#include "support/Drawn.h"
#include "support/NetworkIdle.h"
#include "support/TestSupport.h"
#include "web/WebPlayerBridge.h"
#include "widgets/ImageLoader.h"
#include "widgets/MovieCard.h"
#include "widgets/MyImageView.h"
#include "widgets/NavBar.h"
#include "widgets/PlaintButton.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QPointer>
#include <QRandomGenerator>
#include <QSet>
#include <QTest>
#include <memory>

using TestSupport::inWindow;
using TestSupport::networkIdle;

namespace {

// Generous: replies and Chromium come slowly on a machine busy with other builds.
constexpr int kReplyMs = 30000;
constexpr int kStartMs = 60000;
const QSize kWindow(1280, 800);

// The classes of the pages layered over the home screen and of what they own that
// must go with them.
const QList<QByteArray> kPageClasses = {
    "DetailView", "PlayerPage",    "CommentsView", "SearchPage",    "StudioDetailView",
    "RankList",   "FilterPage",    "RecentAndList", "UserCenter",   "VipPage",
    "UserLogin",  "CustomWebView", "QWebEngineView", "QWebEnginePage", "QWebEngineProfile",
};

// Every object reachable from where the app hangs its objects: each widget without a
// parent (every window, shown or not, and any page that lost its parent), the application
// object (the image loader and the app's own objects hang there) and the request manager.
QList<QObject *> liveObjects()
{
    QList<QObject *> roots;
    for (QWidget *w : QApplication::topLevelWidgets())
        roots << w;
    roots << QCoreApplication::instance() << &Http::manager();
    QSet<QObject *> seen;
    QList<QObject *> out;
    while (!roots.isEmpty()) {
        QObject *o = roots.takeLast();
        if (seen.contains(o))
            continue;
        seen.insert(o);
        out << o;
        roots << o->children();
    }
    return out;
}

// How many live objects inherit each page class; only the classes with any.
QMap<QByteArray, int> pagesAlive()
{
    QMap<QByteArray, int> alive;
    for (QObject *o : liveObjects()) {
        for (const QByteArray &name : kPageClasses) {
            if (o->inherits(name.constData()))
                ++alive[name];
        }
    }
    return alive;
}

QString describe(const QMap<QByteArray, int> &counts)
{
    QStringList parts;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        parts << QStringLiteral("%1 x%2").arg(QString::fromLatin1(it.key())).arg(it.value());
    return parts.join(QStringLiteral(", "));
}

// Objects by class name, for telling what grew.
QMap<QByteArray, int> census()
{
    QMap<QByteArray, int> counts;
    for (QObject *o : liveObjects())
        ++counts[o->metaObject()->className()];
    return counts;
}

QString growth(const QMap<QByteArray, int> &before, const QMap<QByteArray, int> &after)
{
    QStringList parts;
    QSet<QByteArray> names;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        names.insert(it.key());
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        names.insert(it.key());
    for (const QByteArray &name : names) {
        const int d = after.value(name) - before.value(name);
        if (d != 0)
            parts << QStringLiteral("%1 %2%3").arg(QString::fromLatin1(name), d > 0 ? "+" : "").arg(d);
    }
    parts.sort();
    return parts.join(QStringLiteral(", "));
}

int total(const QMap<QByteArray, int> &counts)
{
    int n = 0;
    for (int c : counts)
        n += c;
    return n;
}

// Every image the header asks for is drawn in full (and it asks for one: the avatar).
bool headerImagesArrived(QWidget *header)
{
    int asked = 0;
    for (MyImageView *view : header->findChildren<MyImageView *>()) {
        if (!view->isVisible() || !MyImageView::wantsRequest(view->url()))
            continue;
        ++asked;
        if (!view->hasImage() || view->opacity() < 1.0)
            return false; // not in, or still fading in
    }
    return asked > 0;
}

bool onScreen(QWidget *w)
{
    return w && w->isVisible() && !w->visibleRegion().isEmpty() &&
           w->window()->rect().contains(inWindow(w).center());
}

void tap(QWidget *w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
}

// The same answer as the catalogue's, held back for a while.
DevServer::Answer held(DevServer::Answer answer, int delayMs)
{
    answer.delayMs = delayMs;
    return answer;
}

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void titlePageOpenedAndClosedAHundredTimes();
    void playerOpenedAndClosedTwentyTimes();
    void categoriesAndTitlesSwitchedWhileRepliesAreHeld();
    void nothingIsLeftOnceTheAppSettles();

private:
    HomeView *home() const { return qobject_cast<HomeView *>(m_program->mainView()->home()); }
    TabChildView *feed() const { return home()->tabChildView(); }
    QList<QAbstractButton *> postersInSight() const;
    DetailView *openFromPoster(QAbstractButton *poster);
    bool closeDetail(DetailView *detail);
    bool settle();
    int randomDelay() { return 300 + int(m_random.bounded(501)); }

    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TovrinForMacApp> m_program;
    std::unique_ptr<LogCapture> m_quiet;
    QRandomGenerator m_random{20261214};
    QImage m_headerBefore;
};

void TestSoak::initTestCase()
{
    TestSupport::resetAppState();
    m_server = TestSupport::startFakeService();
    PlayService::of(*m_server).setMediaSeconds(600); // plays on for as long as a round lasts
    installPages();
    m_quiet = std::make_unique<LogCapture>(); // thousands of request lines
    Consts::screenWidth = kWindow.width();
    Consts::screenHeight = kWindow.height();
    m_program = std::make_unique<TovrinForMacApp>(
        [](Application *application, QWidget *parent) { return new HomeView(application, parent); });
    // A member, so the play tile plays.
    auto user = std::make_shared<UserData>();
    user->id = Catalogue::memberUser().value("id").toInteger();
    user->isVip = true;
    Consts::currentUser = user;
    Consts::token = Catalogue::kMemberToken;
    m_program->window()->resize(kWindow);
    m_program->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_program->window()));
    QTRY_VERIFY_WITH_TIMEOUT(home(), kReplyMs);
    QTRY_VERIFY_WITH_TIMEOUT(!feed()->tabData().isEmpty() && feed()->cats().size() > 2, kReplyMs);
    QTRY_VERIFY_WITH_TIMEOUT(inWindow(home()) == m_program->window()->rect(), kReplyMs);
    QTRY_VERIFY_WITH_TIMEOUT(postersInSight().size() >= 4, kReplyMs);
    QTRY_VERIFY_WITH_TIMEOUT(networkIdle(), kReplyMs);
    // The header as it stays: the member's avatar in.
    QTRY_VERIFY_WITH_TIMEOUT(headerImagesArrived(home()->header()), kReplyMs);
    m_headerBefore = home()->header()->grab().toImage();
}

void TestSoak::cleanupTestCase()
{
    m_program.reset();
    m_server.reset();
    m_quiet.reset();
    Application::signOut();
    PageOverlay::clearFactories();
}

QList<QAbstractButton *> TestSoak::postersInSight() const
{
    QList<QAbstractButton *> out;
    for (GridRow *row : feed()->findChildren<GridRow *>()) {
        for (QAbstractButton *button : row->cardButtons()) {
            if (onScreen(button))
                out << button;
        }
    }
    return out;
}

DetailView *TestSoak::openFromPoster(QAbstractButton *poster)
{
    tap(poster);
    if (!home()->showDetail())
        return nullptr;
    return qobject_cast<DetailView *>(home()->overlay()->page(0));
}

// Closes a loaded title page with the close control it shows, and waits until it is gone.
bool TestSoak::closeDetail(DetailView *detail)
{
    QPointer<DetailView> page(detail);
    QWidget *close = detail->is_toplam() ? static_cast<QWidget *>(detail->navBar()->closeButton())
                                         : detail->tabBar()->closeButton();
    // Tapped as soon as it is in sight, as an impatient viewer does, while the page may
    // still be sliding in.
    if (!QTest::qWaitFor([close] { return onScreen(close); }, kReplyMs))
        return false;
    tap(close);
    if (home()->showDetail())
        return false;
    return QTest::qWaitFor([&page] { return page.isNull(); }, kReplyMs);
}

// Every page closed and gone, every reply in or given up, every late deletion done.
bool TestSoak::settle()
{
    const auto settled = [this] { return networkIdle() && home()->overlay()->isEmpty() && pagesAlive().isEmpty(); };
    if (!QTest::qWaitFor(settled, kReplyMs * 2))
        return false;
    // What the last turn handed to deleteLater (finished replies among them) goes too.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return settled();
}

void TestSoak::titlePageOpenedAndClosedAHundredTimes()
{
    const QList<QAbstractButton *> posters = postersInSight();
    QVERIFY(posters.size() >= 4);
    // Four different titles in turn, each by its own poster.
    QList<QPointer<QAbstractButton>> turn;
    for (int i = 0; i < 4; ++i)
        turn << posters.at(i * (posters.size() - 1) / 3);

    QMap<QByteArray, int> afterTen;
    QSet<qint64> titles;
    for (int round = 1; round <= 100; ++round) {
        QAbstractButton *poster = turn.at(round % turn.size());
        QVERIFY2(poster && onScreen(poster), qPrintable(QString::number(round)));
        DetailView *detail = openFromPoster(poster);
        QVERIFY2(detail, qPrintable(QString::number(round)));
        titles.insert(detail->movie_data().movie_id);
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailItem() || detail->toplamInfo(), kReplyMs);
        if (round == 1) {
            // The walk finds an open page and what it holds, so an empty count later means gone.
            const QMap<QByteArray, int> open = pagesAlive();
            QVERIFY2(open.value("DetailView") == 1 && open.value("CommentsView") == 1, qPrintable(describe(open)));
        }
        if (round == 1 || round == 100) {
            // The page covers the window once it has slid in, and its close control is
            // drawn where it lies, on top of everything.
            QTRY_COMPARE_WITH_TIMEOUT(inWindow(detail), m_program->window()->rect(), kReplyMs);
            QWidget *close = detail->is_toplam() ? static_cast<QWidget *>(detail->navBar()->closeButton())
                                                 : detail->tabBar()->closeButton();
            const QPoint centre = close->mapTo(detail, close->rect().center());
            QTRY_COMPARE_WITH_TIMEOUT(m_program->window()->grab().toImage().pixelColor(
                                          detail->mapTo(m_program->window(), centre)),
                                      detail->grab().toImage().pixelColor(centre), kReplyMs);
        }
        QVERIFY2(closeDetail(detail), qPrintable(QString::number(round)));
        if (round == 10) {
            QVERIFY(settle());
            afterTen = census();
        }
    }
    QCOMPARE(titles.size(), turn.size());
    QVERIFY(settle());
    // After ninety more rounds the app holds no more objects than after the first ten:
    // a few may come and go with caches and timers, none may pile up per round.
    const QMap<QByteArray, int> afterHundred = census();
    const int grown = total(afterHundred) - total(afterTen);
    qInfo("objects after 10 title pages: %d, after 100: %d (%s)", total(afterTen), total(afterHundred),
          qPrintable(growth(afterTen, afterHundred)));
    QVERIFY2(grown <= 10, qPrintable(growth(afterTen, afterHundred)));
    QVERIFY(onScreen(turn.first()));
}

void TestSoak::playerOpenedAndClosedTwentyTimes()
{
    // A title, not a collection, so its page has the play tile.
    QPointer<DetailView> detail;
    for (QAbstractButton *poster : postersInSight()) {
        detail = openFromPoster(poster);
        QVERIFY(detail);
        QTRY_VERIFY_WITH_TIMEOUT(detail->detailItem() || detail->toplamInfo(), kReplyMs);
        if (detail->detailItem())
            break;
        QVERIFY(closeDetail(detail));
    }
    QVERIFY(detail && detail->detailItem());
    QTRY_COMPARE_WITH_TIMEOUT(inWindow(detail), m_program->window()->rect(), kReplyMs);
    const QString qualities = QStringLiteral("/tvapi/MovieController/getUrlInfoV2");
    bool pictureSeen = false;

    for (int round = 0; round < 20; ++round) {
        const QString where = QString::number(round);
        // Rounds close at different moments: at once, while the address is on its way
        // (its reply held back), once the page has loaded, and while it plays.
        const int moment = round % 4;
        if (moment == 1) {
            m_server->script(qualities, [this](const DevServer::Request &request) {
                const auto data = PlayAddressCatalogue::urlInfoData(request.query, 600);
                return held(data ? m_server->reply(*data, false) : m_server->reply(QJsonValue(), false, 0),
                            randomDelay());
            });
        }
        m_server->clearRequests();
        PlaintButton *play = detail->actionRow()->playButton();
        QVERIFY2(onScreen(play), qPrintable(where));
        tap(play);
        QPointer<PlayerPage> player = qobject_cast<PlayerPage *>(detail->overlayPage());
        QVERIFY2(player && detail->showPlayerPage(), qPrintable(where));
        QStringList actions;
        connect(player->web(), &WebPlayerBridge::pageMessage, this,
                [&actions](const QJsonObject &m) { actions.append(m.value("action").toString()); });
        if (round == 0) {
            const QMap<QByteArray, int> open = pagesAlive();
            QVERIFY2(open.value("PlayerPage") == 1 && open.value("CustomWebView") == 1 &&
                         open.value("QWebEngineView") == 1 && open.value("QWebEnginePage") == 1,
                     qPrintable(describe(open)));
        }
        if (moment == 1) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsTo(qualities).isEmpty(), kReplyMs);
            QVERIFY2(!player->urlInfoData(), qPrintable(where));
        } else if (moment == 2) {
            QTRY_VERIFY_WITH_TIMEOUT(!player->webLoading(), kStartMs);
        } else if (moment == 3) {
            QTRY_VERIFY_WITH_TIMEOUT(actions.contains("player_create_finish"), kStartMs);
            QTRY_VERIFY_WITH_TIMEOUT(actions.contains("timeupdate"), kStartMs);
            if (!pictureSeen) {
                // The picture is drawn in the window, uncovered: the probe lies where the
                // stand-in's moving disc never goes.
                QTRY_COMPARE_WITH_TIMEOUT(inWindow(player), m_program->window()->rect(), kReplyMs);
                const QPoint probe(500, 150);
                QTRY_VERIFY_WITH_TIMEOUT(m_program->window()->grab().toImage().pixelColor(probe).lightness() > 20,
                                         kReplyMs);
                pictureSeen = true;
            }
        }
        tap(player->closeButton());
        QVERIFY2(!detail->showPlayerPage(), qPrintable(where));
        QTRY_VERIFY_WITH_TIMEOUT(player.isNull(), kReplyMs);
        m_server->clearScripts();
        QVERIFY2(detail, qPrintable(where));
    }
    QVERIFY(pictureSeen);
    QVERIFY(closeDetail(detail));
    QVERIFY(settle());
    // The last player took its web views with it.
    int views = 0;
    for (QWidget *w : QApplication::allWidgets())
        views += w->inherits("QWebEngineView") ? 1 : 0;
    QCOMPARE(views, 0);
}

void TestSoak::categoriesAndTitlesSwitchedWhileRepliesAreHeld()
{
    // The feed and the title pages answer as the catalogue does, only late.
    DevServer *server = m_server.get();
    m_server->script(QStringLiteral("/tvapi/Index/getTabData"), [this, server](const DevServer::Request &r) {
        const int id = r.query.queryItemValue("id").toInt();
        const int page = r.query.queryItemValue("page").toInt();
        const int lastId = r.query.queryItemValue("last_id").toInt();
        return held(server->reply(HomeFeed::tabData(id, page, lastId), false), randomDelay());
    });
    const auto heldTitle = [this, server](const DevServer::Request &r) {
        const auto data = DetailCatalogue::detailData(r.query.queryItemValue("id").toInt(), {});
        return held(data ? server->reply(*data, false) : server->reply(QJsonValue(), false, 0), randomDelay());
    };
    m_server->script(QStringLiteral("/tvapi/MovieController/getDetailV4"), heldTitle);
    m_server->script(QStringLiteral("/tvapi/MovieController/getCommentsV2"),
                     [this, server](const DevServer::Request &r) {
                         const auto data = CommentsCatalogue::commentsData(r.query, QDateTime::currentSecsSinceEpoch());
                         return held(data ? server->reply(*data, false) : server->reply(QJsonValue(), false, 0),
                                     randomDelay());
                     });
    const QMap<QByteArray, int> before = census();

    // Fifty category taps, 30 ms apart, every one before the last one's feed came.
    const int cats = int(feed()->cats().size());
    int feedsAsked = 0;
    QObject counting;
    connect(m_server.get(), &DevServer::requestReceived, &counting, [&feedsAsked](const DevServer::Request &r) {
        feedsAsked += r.path == QLatin1String("/tvapi/Index/getTabData") ? 1 : 0;
    });
    for (int i = 1; i <= 50; ++i) {
        QWidget *tab = feed()->tabButton((i * 7) % cats);
        QVERIFY(onScreen(tab));
        tap(tab);
        QTest::qWait(30);
    }
    QVERIFY(Http::liveRequests() > 0); // the held replies are still out, or waiting to go
    // Back to the first category: its own feed is the one that shows.
    tap(feed()->tabButton(0));
    QTRY_VERIFY_WITH_TIMEOUT(feed()->catIndex() == 0 && !feed()->tabData().isEmpty() && !feed()->loadingData(),
                             kReplyMs);
    QTRY_VERIFY_WITH_TIMEOUT(postersInSight().size() >= 4, kReplyMs);

    // Title pages opened and closed while their replies are held: half closed by the
    // page's own close while it still loads (it shows no control then), half loaded and
    // closed from the comments tab while the comments are held.
    for (int round = 0; round < 20; ++round) {
        const QList<QAbstractButton *> posters = postersInSight();
        QVERIFY(!posters.isEmpty());
        QAbstractButton *poster = posters.at(round % posters.size());
        QPointer<DetailView> detail = openFromPoster(poster);
        QVERIFY(detail);
        if (round % 2 == 0) {
            QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsTo("/tvapi/MovieController/getDetailV4").isEmpty(), kReplyMs);
            QVERIFY(!detail->detailItem());
            detail->close();
            QVERIFY(!home()->showDetail());
            QTRY_VERIFY_WITH_TIMEOUT(detail.isNull(), kReplyMs);
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(detail->detailItem() || detail->toplamInfo(), kReplyMs);
            if (detail->detailItem()) {
                m_server->clearRequests();
                QTRY_VERIFY_WITH_TIMEOUT(onScreen(detail->tabBar()->tabButton(1)), kReplyMs);
                tap(detail->tabBar()->tabButton(1));
                QCOMPARE(detail->selectedTab(), 1);
                QTRY_VERIFY_WITH_TIMEOUT(!m_server->requestsTo("/tvapi/MovieController/getCommentsV2").isEmpty(),
                                         kReplyMs);
            }
            QVERIFY(closeDetail(detail));
        }
        m_server->clearRequests();
    }
    QVERIFY(settle());
    m_server->clearScripts();
    // Every feed asked for went out and came back (the All tab asks for none).
    QVERIFY2(feedsAsked >= 50 - 50 / cats - 1, qPrintable(QString::number(feedsAsked)));
    const QMap<QByteArray, int> after = census();
    qInfo("objects before the held switching: %d, after: %d (%s)", total(before), total(after),
          qPrintable(growth(before, after)));
    QVERIFY2(total(after) - total(before) <= 10, qPrintable(growth(before, after)));
}

void TestSoak::nothingIsLeftOnceTheAppSettles()
{
    QVERIFY(home()->overlay()->isEmpty());
    QVERIFY(settle());
    const QMap<QByteArray, int> alive = pagesAlive();
    QVERIFY2(alive.isEmpty(), qPrintable(describe(alive)));
    QCOMPARE(Http::liveRequests(), 0);
    QCOMPARE(ImageLoader::shared().downloadsInFlight(), 0);
    QCOMPARE(ImageLoader::shared().queuedDownloads(), 0);

    // The home screen is drawn again as it was before all this: its header is the same
    // to the pixel, and the window shows the feed.
    const bool same = QTest::qWaitFor([this] { return home()->header()->grab().toImage() == m_headerBefore; }, kReplyMs);
    if (!same) {
        m_headerBefore.save(QDir(TestSupport::outputDir()).filePath("soak-header-before.png"));
        home()->header()->grab().save(QDir(TestSupport::outputDir()).filePath("soak-header-after.png"));
    }
    QVERIFY(same);
    QVERIFY(home()->overlay()->isHidden());
    const QImage shot = m_program->window()->grab().toImage();
    QVERIFY(shot.save(QDir(TestSupport::outputDir()).filePath("soak-home-after.png")));
}

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestSoak test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_soak.moc"
