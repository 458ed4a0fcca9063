// The player while the service fails: the play-address pair and the progress reports
// against every way a reply can go wrong (over a fake web player page), and the web
// player page itself failing to load (in Chromium). The page keeps answering, keeps its
// spinner until something plays, never plays the episode before, keeps its heartbeat when
// a report fails, a 401 signs out only its own session, and the page plays once the
// service answers again.
#include "Catalogue.h"
#include "DemoTitles.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "app/ServiceSettings.h"
#include "models/PlayModels.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "net/ToModel.h"
#include "player/PlayerPage.h"
#include "support/Drawn.h"
#include "support/FakeWebPlayer.h"
#include "support/FaultCase.h"
#include "support/FaultScreens.h"
#include "support/ServicePaths.h"
#include "support/SignedIn.h"
#include "support/TestSupport.h"
#include "web/CustomWebView.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QTest>
#include <QWebEnginePage>

using namespace TestSupport;

namespace {

using namespace TestSupport::PlayerPaths;
const QString kPagePath = QStringLiteral("/static_/html/volcPlay.html");
const QString kFailureLine = QStringLiteral("addList 请求失败!");
// How long a play address of the episode before is held back: past the faulty request's
// outcome, so it arrives on the state that request left.
constexpr int kHeldMs = 1800;
// Chromium's first start takes a while on a loaded machine.
constexpr int kStartMs = 60000;
// A page on another host: any call made to it shows in its title.
const QByteArray kForeignPage = R"(<!doctype html><html><head><title>foreign</title></head><body><script>
function note(name) { document.title = "called " + name; }
function playUrl() { note("playUrl"); }
function play() { note("play"); }
function runAction() { note("runAction"); }
</script></body></html>)";

QByteArray envelope(const QJsonValue &data, int code = 1)
{
    return QJsonDocument(QJsonObject{{"code", code}, {"msg", "ok"}, {"data", data}, {"isJiami", 0}}).toJson();
}

DevServer::Answer answer(const QByteArray &body, int delayMs = 0)
{
    return DevServer::Answer{200, body, "application/json; charset=utf-8", delayMs};
}

QJsonObject quality(const QString &code)
{
    return QJsonObject{{"et", 0},       {"quality", code},    {"source_duration", 1500}, {"st", 0},
                       {"price", "0"},  {"vip_price", "0"},   {"is_buy", false},         {"require_vip", 0},
                       {"projection_default", 0}, {"is_default", 0}, {"watch_default", 0}, {"name", code},
                       {"codec", "h264"}};
}

QJsonObject urlInfo()
{
    return QJsonObject{{"current_index", 1},
                       {"url_info", QJsonArray{quality("1080P"), quality("720P")}},
                       {"current", quality("720P")},
                       {"source_type", 1}};
}

QString mediaOf(qint64 setIndex)
{
    return QStringLiteral("http://media.example/e%1.mp4").arg(setIndex);
}

PlayerData series(qint64 movieId = 4107)
{
    PlayerData data;
    data.movie_id = movieId;
    data.set_index = 1;
    data.title = QStringLiteral("قەشقەر ھېكايىسى");
    data.type = 2;
    for (qint64 index : {1, 2, 3}) {
        SetList entry;
        entry.index = index;
        data.set_list.append(entry);
    }
    data.duration = 1500;
    return data;
}

Current qualityNamed(const PlayerPage &page, const QString &name)
{
    for (const Current &item : page.urlInfoData()->urlInfo) {
        if (item.quality == name)
            return item;
    }
    Current fallback;
    fallback.quality = name;
    return fallback;
}

} // namespace

class TestFaultsPlayer : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    bool m_show = true;
    FakeWebPlayer *m_web = nullptr;
    std::unique_ptr<PlayerPage> m_page;
    // Where the progress reports go: the API host unless a test gives them a host of their own.
    DevServer *m_progressHost = nullptr;

    // A page over a fake web player page that plays episode 1 and is past its first
    // heartbeat report.
    PlayerPage *playingPage()
    {
        m_show = true;
        m_web = new FakeWebPlayer;
        m_page = std::make_unique<PlayerPage>(Binding<bool>::to(m_show), series(), m_web);
        m_page->resize(1280, 720);
        m_page->show();
        if (!QTest::qWaitFor([this] { return m_web->loads.size() == 1; }, FaultCase::settleMs()))
            return nullptr;
        m_web->state(0);
        m_web->state(1);
        if (!QTest::qWaitFor([this] { return plays(1) == 1 && actions() == QList<int>{1, 2}; }, FaultCase::settleMs()))
            return nullptr;
        m_web->post(QStringLiteral("player_create_finish"));
        m_web->post(QStringLiteral("playing"));
        if (!QTest::qWaitFor([this] { return m_page->heartbeatIntervalMs() == 30000 && !m_page->spinner()->isVisible(); },
                             FaultCase::settleMs()))
            return nullptr;
        return m_page.get();
    }
    // How often the web player page was told to play an episode's address.
    int plays(qint64 setIndex) const
    {
        int n = 0;
        for (const FakeWebPlayer::Call &call : m_web->calls(QStringLiteral("playUrl"))) {
            if (call.argument.value("url").toString().startsWith(mediaOf(setIndex) + "?key="))
                ++n;
        }
        return n;
    }
    QList<int> actions() const
    {
        QList<int> out;
        for (const DevServer::Request &request : m_progressHost->requestsTo(kProgressPath))
            out.append(request.form().value("action").toInt());
        return out;
    }
    static bool logged(const FaultCase &c, const QString &line) { return c.log().lines().contains(line); }

private slots:
    void initTestCase()
    {
        Consts::screenWidth = 1280;
        Consts::screenHeight = 720;
    }
    void init()
    {
        resetAppState();
        m_server = startFakeService();
        m_progressHost = m_server.get();
        m_server->script(kInfoPath, answer(envelope(urlInfo())));
        m_server->script(kUrlPath, [](const DevServer::Request &r) {
            const qint64 setIndex = r.query.queryItemValue("set_index").toLongLong();
            // Episode 1 in 1080P is slow: the one left behind by an episode change.
            const bool held = setIndex == 1 && r.query.queryItemValue("quality") == QStringLiteral("1080P");
            return answer(envelope(QJsonObject{{"type", 1}, {"url", mediaOf(setIndex)}}), held ? kHeldMs : 0);
        });
        m_server->script(kProgressPath, answer(R"({"code":1,"msg":"ok","interval":30})"));
        QVERIFY(signInAs(Catalogue::memberUser()));
    }
    void cleanup()
    {
        m_page.reset();
        m_web = nullptr;
        m_progressHost = nullptr;
        m_server.reset();
    }

    void addressPair_data()
    {
        FaultCase::addRows({{QStringLiteral("url info"), kInfoPath}, {QStringLiteral("address"), kUrlPath}});
    }
    // Episode 1 plays and its 1080P address is asked for and held back; episode 2's pair
    // then meets the fault.
    void addressPair()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        PlayerPage *page = playingPage();
        QVERIFY(page);
        page->selectQuality(qualityNamed(*page, QStringLiteral("1080P")));
        QTRY_COMPARE(m_server->requestsTo(kUrlPath).size(), 2);
        QElapsedTimer held;
        held.start();

        FaultCase c(*m_server, path, fault);
        c.watchFromHere();
        page->setIndexChanged(page->playerData().set_list.at(1));
        QVERIFY(drawnIn(page, page->spinner()));
        // The address request follows the url info, whatever became of that.
        // (A connection reset is sent once more by the network layer itself.)
        QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo(kUrlPath).size() >= 3, FaultCase::settleMs());
        const bool addressFails = path == kUrlPath && !c.endsInReply();
        const bool failureLogged = fault != DevServer::Fault::SlowDrip && fault != DevServer::Fault::WrongTypes;
        if (failureLogged)
            QTRY_VERIFY_WITH_TIMEOUT(logged(c, kFailureLine), FaultCase::settleMs());
        if (!addressFails)
            QTRY_VERIFY_WITH_TIMEOUT(plays(2) == 1, FaultCase::settleMs());
        // The late 1080P address of episode 1 arrives and is dropped.
        QTRY_VERIFY_WITH_TIMEOUT(held.elapsed() > kHeldMs + 300, FaultCase::settleMs());
        QCOMPARE(plays(1), 1);
        QCOMPARE(plays(2), addressFails ? 0 : 1);
        QCOMPARE(logged(c, kFailureLine), failureLogged);
        QCOMPARE(page->playerData().set_index, qint64(2));
        // Nothing has played yet as far as the page knows: the spinner stays on.
        QVERIFY(page->playerLoading());
        QVERIFY(drawnIn(page, page->spinner()));
        QVERIFY(m_show);
        const bool signedOut = fault == DevServer::Fault::Unauthorized;
        const QString aftermath = faultAftermath(c);
        QVERIFY2(aftermath.isEmpty(), qPrintable(aftermath));

        // Once the service answers a quality change plays episode 2, and the page's
        // "playing" takes the spinner away.
        m_server->clearFaults();
        if (signedOut)
            QVERIFY(signInAs(Catalogue::memberUser()));
        const int before = plays(2);
        page->selectQuality(qualityNamed(*page, QStringLiteral("720P")));
        QTRY_VERIFY_WITH_TIMEOUT(plays(2) == before + 1, FaultCase::settleMs());
        m_web->post(QStringLiteral("playing"));
        QTRY_VERIFY(!page->spinner()->isVisible());
        QVERIFY(!page->playerLoading());
    }

    void progressReport_data() { FaultCase::addRows({{QStringLiteral("report"), kProgressPath}}); }
    // A pause while episode 1 plays: its report meets the fault. A report has nothing on
    // screen; what it changes is the heartbeat.
    void progressReport()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        PlayerPage *page = playingPage();
        QVERIFY(page);
        QVERIFY(page->heartbeatActive());

        FaultCase c(*m_server, path, fault);
        c.watchFromHere();
        m_web->post(QStringLiteral("pause"));
        // (A connection reset is sent once more by the network layer itself.)
        QTRY_VERIFY_WITH_TIMEOUT(actions().mid(0, 3) == (QList<int>{1, 2, 3}), FaultCase::settleMs());
        const qsizetype reports = actions().size();
        if (c.endsInReply() || fault == DevServer::Fault::WrongTypes) {
            // An answer, whatever its data: the heartbeat stops.
            QTRY_VERIFY_WITH_TIMEOUT(!page->heartbeatActive(), FaultCase::settleMs());
            QVERIFY(!logged(c, QStringLiteral("savePlayData 请求失败!")));
        } else {
            // No answer: the heartbeat goes on as it was.
            QTRY_VERIFY_WITH_TIMEOUT(logged(c, QStringLiteral("savePlayData 请求失败!")), FaultCase::settleMs());
            QVERIFY(page->heartbeatActive());
            QCOMPARE(page->heartbeatIntervalMs(), 30000);
        }
        QVERIFY(m_show);
        QVERIFY(drawnIn(page, page->playButton()));
        const bool signedOut = fault == DevServer::Fault::Unauthorized;
        const QString aftermath = faultAftermath(c);
        QVERIFY2(aftermath.isEmpty(), qPrintable(aftermath));

        // Once the service answers, playing again reports and re-arms the heartbeat.
        m_server->clearFaults();
        if (signedOut)
            QVERIFY(signInAs(Catalogue::memberUser()));
        m_web->post(QStringLiteral("playing"));
        QVERIFY(actions().mid(2) == QList<int>(actions().size() - 2, 3));
        QTRY_VERIFY_WITH_TIMEOUT(actions().size() > reports && actions().last() == 2, FaultCase::settleMs());
        QTRY_VERIFY_WITH_TIMEOUT(page->heartbeatActive() && page->heartbeatIntervalMs() == 30000,
                                 FaultCase::settleMs());
    }

    void progressHost_data()
    {
        FaultCase::addRows({{QStringLiteral("progress host"), kProgressPath}},
                           {DevServer::Fault::EndlessHeaders, DevServer::Fault::DripBody});
    }
    // The reports go to a host of their own. While that host holds the pause report (a
    // head without end, a body dripped inside the time-out), the next title's detail
    // request to the API host is answered; the deadline ends the report at the latest, the
    // heartbeat goes on, and the next report to that host is answered.
    void progressHost()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        DevServer progress;
        QVERIFY(progress.listen() != 0);
        progress.script(kProgressPath, answer(R"({"code":1,"msg":"ok","interval":30})"));
        ServiceSettings settings = ServiceSettings::current();
        settings.progressBase = progress.baseUrl();
        ServiceSettings::set(settings);
        m_progressHost = &progress;
        PlayerPage *page = playingPage();
        QVERIFY(page);
        QVERIFY(m_server->requestsTo(kProgressPath).isEmpty());
        {
            FaultCase c(progress, path, fault);
            c.watchFromHere();
            QElapsedTimer clock;
            clock.start();
            m_web->post(QStringLiteral("pause"));
            QTRY_VERIFY_WITH_TIMEOUT(actions().mid(0, 3) == (QList<int>{1, 2, 3}), FaultCase::settleMs());
            bool answered = false;
            QObject detailPage;
            Http::get(DetailPaths::kDetailPath + QStringLiteral("?id=%1").arg(DemoTitles::kSeries45), &detailPage,
                      [&answered](const Http::Reply &reply) { answered = reply.has_value(); });
            QTRY_VERIFY_WITH_TIMEOUT(answered, FaultCase::kDeadlineMs + FaultCase::kMarginMs);
            if (fault == DevServer::Fault::DripBody)
                QVERIFY(!logged(c, QStringLiteral("savePlayData 请求失败!"))); // still held
            QTRY_VERIFY_WITH_TIMEOUT(logged(c, QStringLiteral("savePlayData 请求失败!")),
                                     FaultCase::kDeadlineMs + FaultCase::kMarginMs);
            QVERIFY2(clock.elapsed() < FaultCase::kDeadlineMs + FaultCase::kMarginMs,
                     qPrintable(QString::number(clock.elapsed())));
            QVERIFY(page->heartbeatActive());
            QCOMPARE(page->heartbeatIntervalMs(), 30000);
            QVERIFY(drawnIn(page, page->playButton()));
            const QString aftermath = faultAftermath(c);
            QVERIFY2(aftermath.isEmpty(), qPrintable(aftermath));
        }
        // Playing again reports to that host and re-arms the heartbeat.
        const qsizetype reports = actions().size();
        m_web->post(QStringLiteral("playing"));
        QTRY_VERIFY_WITH_TIMEOUT(actions().size() > reports && actions().last() == 2, FaultCase::settleMs());
        QTRY_VERIFY_WITH_TIMEOUT(page->heartbeatActive() && page->heartbeatIntervalMs() == 30000,
                                 FaultCase::settleMs());
        QVERIFY(m_server->requestsTo(kProgressPath).isEmpty());
        m_page.reset();
        m_progressHost = m_server.get();
    }

    // A 401 to the member's address request, arriving after someone else signed in,
    // leaves the new session signed in.
    void lateRefusalKeepsTheNewSession()
    {
        PlayerPage *page = playingPage();
        QVERIFY(page);
        m_server->script(kUrlPath, DevServer::Answer{401, "{}", "application/json", 800});
        LogCapture log;
        page->selectQuality(qualityNamed(*page, QStringLiteral("720P")));
        QTRY_COMPARE(m_server->requestsTo(kUrlPath).size(), 2);
        QCOMPARE(m_server->requestsTo(kUrlPath).constLast().header("token"), Catalogue::kMemberToken.toUtf8());
        QVERIFY(signInAs(Catalogue::guestUser()));
        QTRY_VERIFY_WITH_TIMEOUT(log.contains(kFailureLine), FaultCase::settleMs());
        QCOMPARE(Consts::token, Catalogue::kGuestToken);
        QVERIFY(Consts::currentUser);
        QVERIFY(m_show);
    }

    void pageLoad_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<DevServer::Fault>("fault");
        QTest::newRow("page/ServerError") << kPagePath << DevServer::Fault::ServerError;
        QTest::newRow("page/CrossHostRedirect") << kPagePath << DevServer::Fault::CrossHostRedirect;
    }
    // The web player page itself in Chromium: a page that does not load leaves the black
    // cover and the spinner until the player is closed; the next opening plays.
    void pageLoad()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        QWidget window;
        window.resize(1280, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<PlayerPage> page;
        {
            FaultCase c(*m_server, path, fault);
            // The other host answers with a page of its own that shows in its title any
            // call the player makes to it.
            c.otherHost().script(kPagePath, DevServer::Answer{200, kForeignPage, "text/html; charset=utf-8", 0});
            page = new PlayerPage(Binding<bool>::to(m_show), series(), &window);
            page->resize(window.size());
            page->show();
            c.watchFromHere();
            auto *web = static_cast<CustomWebView *>(page->web());
            QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo(kPagePath).size() >= 1, kStartMs);
            if (fault == DevServer::Fault::CrossHostRedirect) {
                // Chromium follows the redirect as a browser does; the page it finds there
                // gets no bridge and none of the player's calls, and the request for it
                // carried no credential. Its load is not the player page's: nothing starts,
                // no key token is made, no play address asked for, no play reported.
                QTRY_VERIFY_WITH_TIMEOUT(web->page()->url().host() == QStringLiteral("localhost") &&
                                             web->page()->title() == QStringLiteral("foreign"),
                                         kStartMs);
                QTRY_VERIFY_WITH_TIMEOUT(!web->isLoading(), kStartMs);
                QTest::qWait(1000); // time for a request it started to reach the service
                QVERIFY(!c.log().contains(QStringLiteral("Web[加载成功.]")));
                QVERIFY(m_server->requestsTo(kInfoPath).isEmpty());
                QVERIFY(m_server->requestsTo(kUrlPath).isEmpty());
                QVERIFY(actions().isEmpty());
                bool answered = false;
                QString title;
                web->page()->runJavaScript(QStringLiteral("document.title"), [&](const QVariant &v) {
                    title = v.toString();
                    answered = true;
                });
                QTRY_VERIFY_WITH_TIMEOUT(answered, kStartMs);
                QCOMPARE(title, QStringLiteral("foreign"));
                QVERIFY(!web->bridgeAttached());
                for (const DevServer::Request &r : c.otherHost().requests()) {
                    QVERIFY(!r.hasHeader("token"));
                    QVERIFY(!r.hasHeader("cookie"));
                }
                c.otherHost().clearRequests();
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(c.log().contains(QStringLiteral("Web[加载失败!]")) ||
                                             c.log().contains(QStringLiteral("Web[加载成功.]")),
                                         kStartMs);
            }
            QVERIFY(page->webLoading());
            QVERIFY(drawnIn(page, page->cover()));
            QVERIFY(drawnIn(page, page->spinner()));
            const QString aftermath = faultAftermath(c);
            QVERIFY2(aftermath.isEmpty(), qPrintable(aftermath));
        }
        // Closed and opened again, the page loads and its player plays.
        page->closeButton()->click();
        QVERIFY(!m_show);
        delete page.data();
        m_show = true;
        m_server->clearScripts();
        page = new PlayerPage(Binding<bool>::to(m_show), series(DemoTitles::kSeries45), &window);
        page->resize(window.size());
        page->show();
        QTRY_VERIFY_WITH_TIMEOUT(!page->webLoading() && !page->cover()->isVisible(), kStartMs);
        QTRY_VERIFY_WITH_TIMEOUT(page->currentTime() > 0.2, kStartMs);
        delete page.data();
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestFaultsPlayer test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faults_player.moc"
