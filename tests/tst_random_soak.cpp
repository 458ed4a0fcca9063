// The whole program's window worked at random, as a person might, against the fake service:
// clicks anywhere and on what is in sight, Tab, Shift+Tab, Return, Escape and the arrow
// keys, the wheel, window resizes, pages and the player opened and closed, the player
// page's own events, quick repeats of the same step, and now and then a service fault.
//
// The run is seeded: it prints its seed and, at the end, how many steps it made; the same
// seed replays the same steps (TOVRIN_SOAK_SEED=n, and TOVRIN_SOAK_STEPS=k for exactly k
// steps). TOVRIN_SOAK_SECONDS sets how long a run without a step count lasts. An abort, a
// sanitizer report or a Qt assertion ends the run, and with it the test; the last step
// printed is the one that met it. Afterwards every page closes, the app settles and the
// window still draws the home screen.
#include "Catalogue.h"
#include "DemoTitles.h"
#include "PlayService.h"
#include "app/AppWindow.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "app/MainView.h"
#include "app/TovrinForMacApp.h"
#include "detail/DetailView.h"
#include "home/HomeView.h"
#include "home/PageOverlay.h"
#include "home/TabChildView.h"
#include "net/Http.h"
#include "pages/ObserverdParam.h"
#include "pages/TileTap.h"
#include "player/PlayerPage.h"
#include "shell/Pages.h"
#include "support/FakeWebPlayer.h"
#include "support/NetworkIdle.h"
#include "support/SignedIn.h"
#include "support/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QJsonDocument>
#include <QPointer>
#include <QRandomGenerator>
#include <QTest>
#include <QWheelEvent>
#include <algorithm>
#include <functional>
#include <memory>

using namespace TestSupport;

namespace {

const QSize kSmallest(1002, 642);
const QSize kLargest(1920, 1080);
constexpr int kSettleMs = 60000;

// The web player of the player page opened last.
QPointer<FakeWebPlayer> g_web;

// The service's paths the client asks, for faults.
const QStringList kPaths = {
    "/tvapi/Index/getCats",
    "/tvapi/Index/getTabData",
    "/tvapi/MovieController/getDetailV4",
    "/tvapi/MovieController/getCommentsV2",
    "/tvapi/MovieController/getCollection",
    "/tvapi/MovieController/getUrlInfoV2",
    "/api/MovieController/getUrlV2",
    "/tvapi/Index/searchInfo",
    "/tvapi/Index/searchV2",
    "/tvapi/MovieController/getFIlterData",
    "/tvapi/MovieController/filterMovie",
    "/tvapi/RankController/getMovieByDay",
    "/tvapi/RankController/getRecommend",
    "/tvapi/RankController/getRanked",
    "/tvapi/Studios/getDetail",
    "/tvapi/Studios/getMovies",
    "/tvapi/UserMovieControl/recentListMoreV2",
    "/tvapi/UserMovieControl/getFavoriteListMoreV2",
    "/tvapi/UserMovieControl/addFavoriteList",
    "/tvapi/UserMovieControl/subscribe",
    "/tvapi/UserController/refreshInfo",
    "/tvapi/index/vipPriceListV2",
    "/tvapi/usercontroller/makePayQr",
    "/tvapi/UserController/checkOrder",
    "/tvapi/loginController/get_qrcode",
    "/tvapi/loginController/checkQrLogin",
};

// What the soak runs for, from the environment.
struct Plan
{
    quint32 seed = 0;
    qint64 steps = -1; // -1: as many as fit in seconds
    int seconds = 60;
};

Plan readPlan()
{
    Plan plan;
    bool ok = false;
    const quint32 seed = qEnvironmentVariable("TOVRIN_SOAK_SEED").toUInt(&ok);
    plan.seed = ok ? seed : quint32(QDateTime::currentMSecsSinceEpoch() & 0x7fffffff);
    const qint64 steps = qEnvironmentVariable("TOVRIN_SOAK_STEPS").toLongLong(&ok);
    if (ok && steps >= 0)
        plan.steps = steps;
    const int seconds = qEnvironmentVariable("TOVRIN_SOAK_SECONDS").toInt(&ok);
    if (ok && seconds > 0)
        plan.seconds = seconds;
    return plan;
}

bool inSight(QWidget *w)
{
    if (!w || !w->isVisible() || !w->isEnabled() || w->visibleRegion().isEmpty())
        return false;
    const QRect inWindow(w->mapTo(w->window(), QPoint(0, 0)), w->size());
    return w->window()->rect().intersects(inWindow);
}

// Closes every page over the home screen.
void closeAll(HomeView *home)
{
    home->setShowLogin(false);
    home->setShowVip(false);
    home->setShowDetail(false);
    home->setShowStudioDetail(false);
    home->setShowRecent(false);
    home->setShowUser(false);
    home->setShowSearch(false);
    home->showRankParam()->setShow(false);
}

} // namespace

class TestRandomSoak : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomSession();

private:
    QWidget *window() const { return m_program->window(); }
    HomeView *home() const { return qobject_cast<HomeView *>(m_program->mainView()->home()); }
    int below(int n) { return n <= 0 ? 0 : int(m_random.bounded(quint32(n))); }
    bool chance(int percent) { return below(100) < percent; }
    QPoint anywhere() { return QPoint(below(window()->width()), below(window()->height())); }
    // Something a person would aim at: a button, a card or a field in sight; the ones a
    // page covers are found too, and are then clicked through what covers them.
    QWidget *somethingInSight();
    // The topmost page of a kind, if open.
    template <typename Page> Page *topmost() const;

    void step();
    void click(const QPoint &at);
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void wheel(const QPoint &at, int dy);
    void resize();
    void openPage();
    void playerEvent();
    void closeTopmost();
    void fault();
    void wait(int ms);

    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<TovrinForMacApp> m_program;
    std::unique_ptr<LogCapture> m_quiet;
    QRandomGenerator m_random;
    QString m_last; // what the last step did, for the log
    int m_faultSteps = 0;
};

void TestRandomSoak::initTestCase()
{
    resetAppState();
    Application::resetUserState();
    m_server = startFakeService();
    PlayService::of(*m_server).setMediaSeconds(600);
    // A fault that holds a request lets go of it within seconds, as in the fault tests,
    // so the run goes on with requests that end.
    Http::setTimeoutMs(5000 * kSlowdown);
    Http::setDeadlineMs(15000 * kSlowdown);
    m_server->setDripIntervalMs(1000);
    installPages();
    // The player without the web engine: its page's events come from the soak itself.
    DetailView::setPlayerPageFactory([](const PlayerData &data, Binding<bool> show, QWidget *parent) -> QWidget * {
        g_web = new FakeWebPlayer;
        return new PlayerPage(std::move(show), data, g_web, parent);
    });
    m_quiet = std::make_unique<LogCapture>(); // thousands of request lines
    QVERIFY(signInAs(Catalogue::memberUser()));
    Consts::screenWidth = 1280;
    Consts::screenHeight = 800;
    m_program = std::make_unique<TovrinForMacApp>(
        [](Application *application, QWidget *parent) { return new HomeView(application, parent); });
    window()->resize(1280, 800);
    window()->show();
    QApplication::setActiveWindow(window());
    QVERIFY(QTest::qWaitForWindowActive(window()));
    QTRY_VERIFY_WITH_TIMEOUT(home() && !home()->tabChildView()->tabData().isEmpty(), kSettleMs);
}

void TestRandomSoak::cleanupTestCase()
{
    m_program.reset();
    m_server.reset();
    m_quiet.reset();
    Http::setTimeoutMs(Http::kTimeoutMs);
    Http::setDeadlineMs(Http::kDeadlineMs);
    Application::signOut();
    PageOverlay::clearFactories();
    DetailView::setPlayerPageFactory({});
    DetailView::setSearchPageFactory({});
    TabChildView::setFilterPageFactory({});
}

void TestRandomSoak::randomSession()
{
    const Plan plan = readPlan();
    m_random.seed(plan.seed);
    qInfo("seed %u (replay: TOVRIN_SOAK_SEED=%u)", plan.seed, plan.seed);
    QDeadlineTimer deadline(qint64(plan.seconds) * 1000);
    qint64 n = 0;
    for (; plan.steps >= 0 ? n < plan.steps : !deadline.hasExpired(); ++n) {
        step();
        // Printed before the next step runs: a crash in it names the step that led there.
        fprintf(stderr, "step %lld: %s\n", n, qPrintable(m_last));
    }
    qInfo("seed %u: %lld steps (replay: TOVRIN_SOAK_SEED=%u TOVRIN_SOAK_STEPS=%lld)", plan.seed, n, plan.seed, n);

    // Every page closes; the app settles and still draws the home screen.
    m_server->clearFaults();
    closeAll(home());
    QTRY_VERIFY_WITH_TIMEOUT(home()->overlay()->isEmpty() && networkIdle(), kSettleMs);
    window()->resize(1280, 800);
    QTRY_VERIFY_WITH_TIMEOUT(!home()->tabChildView()->tabData().isEmpty() || home()->tabChildView()->showFilter(),
                             kSettleMs);
    const QImage shot = window()->grab().toImage();
    QVERIFY(shot.save(QDir(outputDir()).filePath("random-soak-after.png")));
    // The window draws the home screen: more than one colour across it.
    QSet<QRgb> colours;
    for (int y = 0; y < shot.height(); y += 37)
        for (int x = 0; x < shot.width(); x += 37)
            colours.insert(shot.pixel(x, y));
    QVERIFY(colours.size() > 10);
}

void TestRandomSoak::step()
{
    if (m_faultSteps > 0 && --m_faultSteps == 0)
        m_server->clearFaults();
    const int roll = below(100);
    if (roll < 22) {
        QWidget *target = somethingInSight();
        if (target) {
            // A point of it that is drawn in the window.
            const QRect seen = QRect(target->mapTo(window(), QPoint(0, 0)), target->size()) &
                               QRect(target->visibleRegion().boundingRect().translated(target->mapTo(window(), QPoint(0, 0)))) &
                               window()->rect();
            const QPoint at = seen.topLeft() + QPoint(below(seen.width()), below(seen.height()));
            click(at);
            if (chance(15)) // the same again at once, as an impatient person does
                click(at);
        } else {
            click(anywhere());
        }
    } else if (roll < 32) {
        click(anywhere());
    } else if (roll < 50) {
        static const QList<Qt::Key> keys = {Qt::Key_Tab, Qt::Key_Tab,   Qt::Key_Backtab, Qt::Key_Return,
                                            Qt::Key_Escape, Qt::Key_Up, Qt::Key_Down,    Qt::Key_Left,
                                            Qt::Key_Right,  Qt::Key_Space};
        const Qt::Key k = keys.at(below(int(keys.size())));
        const int times = chance(20) ? 1 + below(6) : 1;
        for (int i = 0; i < times; ++i)
            key(k, k == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
    } else if (roll < 62) {
        const QPoint at = anywhere();
        const int dy = (chance(50) ? 1 : -1) * 120 * (1 + below(4));
        const int times = 1 + below(5);
        for (int i = 0; i < times; ++i)
            wheel(at, dy);
    } else if (roll < 68) {
        resize();
    } else if (roll < 77) {
        openPage();
    } else if (roll < 83) {
        closeTopmost();
    } else if (roll < 90) {
        playerEvent();
    } else if (roll < 92) {
        fault();
    } else {
        const int ms = below(400);
        m_last = QStringLiteral("wait %1 ms").arg(ms);
        wait(ms);
        return;
    }
    wait(below(120));
}

QWidget *TestRandomSoak::somethingInSight()
{
    QList<QWidget *> candidates;
    for (QWidget *w : window()->findChildren<QWidget *>()) {
        if ((qobject_cast<QAbstractButton *>(w) || w->focusPolicy() != Qt::NoFocus) && inSight(w))
            candidates << w;
    }
    if (candidates.isEmpty())
        return nullptr;
    // In the order they stand on screen, so a seed picks the same place again.
    std::stable_sort(candidates.begin(), candidates.end(), [](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapTo(a->window(), QPoint(0, 0));
        const QPoint pb = b->mapTo(b->window(), QPoint(0, 0));
        return std::make_pair(pa.y(), pa.x()) < std::make_pair(pb.y(), pb.x());
    });
    return candidates.at(below(int(candidates.size())));
}

template <typename Page> Page *TestRandomSoak::topmost() const
{
    Page *found = nullptr;
    for (Page *page : window()->findChildren<Page *>()) {
        if (page->isVisible())
            found = page; // children come after their ancestors: the last is on top
    }
    return found;
}

void TestRandomSoak::click(const QPoint &at)
{
    QWidget *under = window()->childAt(at);
    m_last = QStringLiteral("click %1,%2 on %3")
                 .arg(at.x())
                 .arg(at.y())
                 .arg(under ? QString::fromLatin1(under->metaObject()->className()) : QStringLiteral("the window"));
    // Through the window, as the window system delivers it: the press may take away the
    // widget that was under it.
    QTest::mouseClick(window()->windowHandle(), Qt::LeftButton, {}, at);
}

void TestRandomSoak::key(Qt::Key k, Qt::KeyboardModifiers modifiers)
{
    QWidget *focus = QApplication::focusWidget();
    m_last = QStringLiteral("key %1 (focus on %2)")
                 .arg(QKeySequence(int(k) | int(modifiers)).toString())
                 .arg(focus ? QString::fromLatin1(focus->metaObject()->className()) : QStringLiteral("nothing"));
    QTest::keyClick(window()->windowHandle(), k, modifiers);
}

void TestRandomSoak::wheel(const QPoint &at, int dy)
{
    QPointer<QWidget> under = window()->childAt(at);
    if (!under)
        under = window();
    m_last = QStringLiteral("wheel %1 at %2,%3 on %4")
                 .arg(dy)
                 .arg(at.x())
                 .arg(at.y())
                 .arg(QString::fromLatin1(under->metaObject()->className()));
    const QPoint local = under->mapFrom(window(), at);
    QWheelEvent event(local, window()->mapToGlobal(at), QPoint(0, dy / 4), QPoint(0, dy), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(under, &event);
}

void TestRandomSoak::resize()
{
    const QSize size(kSmallest.width() + below(kLargest.width() - kSmallest.width() + 1),
                     kSmallest.height() + below(kLargest.height() - kSmallest.height() + 1));
    m_last = QStringLiteral("resize to %1x%2").arg(size.width()).arg(size.height());
    window()->resize(size);
}

void TestRandomSoak::openPage()
{
    HomeView *h = home();
    if (!h) {
        m_last = QStringLiteral("open: no home screen yet");
        return;
    }
    switch (below(9)) {
    case 0:
    case 1: {
        const QList<DemoTitle> &titles = DemoTitles::all();
        const DemoTitle &title = titles.at(below(int(titles.size())));
        m_last = QStringLiteral("open the title %1").arg(title.id);
        h->openDetail(detailHandOff(title.id, false));
        break;
    }
    case 2: {
        DetailView *detail = topmost<DetailView>();
        if (detail && detail->detailItem()) {
            const int set = 1 + below(4);
            m_last = QStringLiteral("play set %1").arg(set);
            detail->playSet(set);
        } else {
            m_last = QStringLiteral("play: no title page loaded");
        }
        break;
    }
    case 3:
        m_last = QStringLiteral("open search");
        h->setShowSearch(true);
        break;
    case 4:
        m_last = QStringLiteral("open the account page");
        h->setShowUser(true);
        break;
    case 5: {
        const QString type = chance(50) ? QStringLiteral("recent") : QStringLiteral("collect");
        m_last = QStringLiteral("open the list ") + type;
        h->openRecentList(type);
        break;
    }
    case 6: {
        static const QStringList kinds = {"today", "recommend", "rank"};
        const QString kind = kinds.at(below(int(kinds.size())));
        m_last = QStringLiteral("open the ranking ") + kind;
        h->showRankParam()->request(kind);
        break;
    }
    case 7:
        m_last = QStringLiteral("open the membership page");
        h->setShowVip(true);
        break;
    default:
        m_last = QStringLiteral("open sign-in");
        h->setShowLogin(true);
        break;
    }
}

void TestRandomSoak::closeTopmost()
{
    HomeView *h = home();
    if (!h) {
        m_last = QStringLiteral("close: no home screen yet");
        return;
    }
    if (PlayerPage *player = topmost<PlayerPage>(); player && chance(70)) {
        m_last = QStringLiteral("close the player");
        QTest::mouseClick(player->closeButton(), Qt::LeftButton);
        return;
    }
    if (DetailView *detail = topmost<DetailView>(); detail && chance(60)) {
        m_last = QStringLiteral("close the title page");
        detail->close();
        return;
    }
    m_last = QStringLiteral("close the pages over the home screen");
    closeAll(h);
}

void TestRandomSoak::playerEvent()
{
    if (!g_web || !topmost<PlayerPage>()) {
        m_last = QStringLiteral("player event: no player");
        return;
    }
    static const QStringList actions = {"player_create_finish", "durationchange", "timeupdate", "playing",
                                        "waiting",              "pause",          "seeking",    "seeked",
                                        "ended",                "mute",           "ratechange"};
    const QString action = actions.at(below(int(actions.size())));
    const double duration = 30 + below(600);
    const QJsonObject fields{{"duration", duration},
                             {"currentTime", double(below(int(duration) + 5))},
                             {"is_mute", chance(50)},
                             {"playbackRate", QList<double>{0.5, 1, 1.25, 1.5, 2}.at(below(5))}};
    m_last = QStringLiteral("player event ") + action;
    g_web->post(action, QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact)));
}

void TestRandomSoak::fault()
{
    const QList<DevServer::Fault> &faults = DevServer::allFaults();
    const DevServer::Fault f = faults.at(below(int(faults.size())));
    const QString path = kPaths.at(below(int(kPaths.size())));
    m_last = QStringLiteral("fault %1 on %2").arg(DevServer::faultName(f), path);
    m_server->injectFault(path, f);
    m_faultSteps = 10 + below(40);
}

void TestRandomSoak::wait(int ms)
{
    QTest::qWait(ms);
}

QTEST_MAIN(TestRandomSoak)
#include "tst_random_soak.moc"
