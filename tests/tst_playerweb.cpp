// The player with Chromium, offscreen: one play from the detail page through the stand-in
// web player page of the fake service to the next episode and the close, and the bridge
// refused to pages of any other origin.
#include "Catalogue.h"
#include "DemoTitles.h"
#include "PlayService.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "app/ServiceSettings.h"
#include "detail/DetailView.h"
#include "models/UserModels.h"
#include "pages/TileTap.h"
#include "player/PlayerPage.h"
#include "shell/Pages.h"
#include "support/TestSupport.h"
#include "web/CustomWebView.h"
#include "widgets/SeekSlider.h"

#include <QAbstractButton>
#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <memory>

namespace {

// Chromium's first start takes a while on a loaded machine.
constexpr int kStartMs = 60000;

void signInMember()
{
    const QJsonObject record = Catalogue::memberUser();
    auto user = std::make_shared<UserData>();
    user->id = record.value("id").toInteger();
    user->isVip = true;
    Consts::currentUser = user;
    Consts::token = Catalogue::kMemberToken;
}

// A page that posts through the bridge as soon as, and as long as, it can.
QByteArray chattyPage()
{
    return R"(<!doctype html><html><body style="background:#203040"><script>
var n = 0;
function send() {
  var h = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.AppModel;
  if (h) h.postMessage({action: "player_create_finish", event: JSON.stringify({n: n++})});
}
send(); setInterval(send, 50);
// What the page finds on the channel.
function probe() {
  if (typeof qt === "undefined" || !qt.webChannelTransport || typeof QWebChannel === "undefined") {
    document.title = "no channel";
    return;
  }
  new QWebChannel(qt.webChannelTransport, function (channel) {
    document.title = channel.objects.AppModel ? "bridge" : "no bridge";
  });
}
setTimeout(probe, 100);
</script></body></html>)";
}

// A page that shows in its title which of the player's play calls reached it.
const QByteArray kCalledPage = R"(<!doctype html><html><head><title>waiting</title></head><body><script>
function playUrl() { document.title = "called playUrl"; }
function play() { document.title = "called play"; }
function runAction(call) { if (JSON.parse(call).action !== "size_change") document.title = "called runAction"; }
</script></body></html>)";

// The title of the document in web's page, read after every script call sent before.
QString titleAfterCalls(CustomWebView &web)
{
    QString title;
    bool answered = false;
    web.page()->runJavaScript(QStringLiteral("document.title"), [&](const QVariant &v) {
        title = v.toString();
        answered = true;
    });
    if (!QTest::qWaitFor([&answered] { return answered; }, kStartMs))
        return QStringLiteral("(no answer)");
    return title;
}

DevServer::Answer htmlAnswer(const QByteArray &html)
{
    return DevServer::Answer{200, html, "text/html; charset=utf-8", 0};
}

} // namespace

class TestPlayerWeb : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void playFromDetailToNextEpisodeAndClose();
    void otherOriginsGetNoBridge_data();
    void otherOriginsGetNoBridge();
    void guardedCallsRunOnlyInTheOwnOrigin_data();
    void guardedCallsRunOnlyInTheOwnOrigin();
    void callsNeverReachTheDocumentThatFollows();
    void originsAsADocumentGivesThem_data();
    void originsAsADocumentGivesThem();

private:
    std::unique_ptr<DevServer> m_server;
};

void TestPlayerWeb::init()
{
    TestSupport::resetAppState();
    m_server = TestSupport::startFakeService();
    Consts::screenWidth = 1920;
    Consts::screenHeight = 1080;
    installPages();
}

void TestPlayerWeb::cleanup()
{
    m_server.reset();
}

void TestPlayerWeb::playFromDetailToNextEpisodeAndClose()
{
    PlayService &play = PlayService::of(*m_server);
    play.setMediaSeconds(12); // long enough that the panels and the seek come before the end on a busy machine
    play.setInterval(1); // heartbeats within the clip
    signInMember();

    bool showDetail = true;
    QWidget window;
    window.resize(1920, 1080);
    auto *detail = new DetailView(detailHandOff(DemoTitles::kSeries45, false), Binding<bool>::to(showDetail), &window);
    detail->resize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(detail->detailItem().has_value(), 10000);

    // The play tap raises the player page over the detail page.
    LogCapture log;
    detail->playSet(1);
    QPointer<PlayerPage> page = qobject_cast<PlayerPage *>(detail->overlayPage());
    QVERIFY(page);
    QStringList actions;
    connect(page->web(), &WebPlayerBridge::pageMessage, this,
            [&actions](const QJsonObject &m) { actions.append(m.value("action").toString()); });
    QVERIFY(page->cover()->isVisible());
    QVERIFY(page->playerLoading());

    // The page loads, the addresses come, the page's player exists: the cover goes.
    QTRY_VERIFY_WITH_TIMEOUT(!page->webLoading(), kStartMs);
    QVERIFY(log.contains("Web[加载成功.]"));
    QCOMPARE(page->web()->urlString(), m_server->baseUrl() + "/static_/html/volcPlay.html");
    QTRY_VERIFY(!page->cover()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(page->currentTime() > 0.5, 10000);
    QCOMPARE(page->duration(), 12.0);
    QVERIFY(actions.contains("timeupdate"));
    QVERIFY(!page->playerLoading());
    // What was asked for plays and is named, though a member may have the best.
    QCOMPARE(page->currentQuality(), QStringLiteral("1080P"));
    QTest::qWait(300);
    const QImage playing = page->grab().toImage();
    playing.save(TestSupport::outputDir() + "/player-chromium-playing.png");
    // The picture is drawn under the controls; an open panel darkens it. The probe lies
    // where the stand-in's moving disc never goes.
    const QPoint probe(700, 200);
    QVERIFY2(playing.pixelColor(probe).lightness() > 20, qPrintable(QString::number(playing.pixelColor(probe).lightness())));
    struct Panel
    {
        void (PlayerPage::*toggle)();
        const char *file;
    };
    const Panel panels[] = {{&PlayerPage::toggleSpeedPanel, "/player-chromium-speed-panel.png"},
                            {&PlayerPage::toggleSetListPanel, "/player-chromium-episodes-panel.png"},
                            {&PlayerPage::toggleQualityPanel, "/player-chromium-quality-panel.png"}};
    for (const Panel &panel : panels) {
        const int lit = page->grab().toImage().pixelColor(probe).lightness();
        (page->*panel.toggle)();
        QVERIFY(page->panel());
        QTest::qWait(100);
        const QImage shot = page->grab().toImage();
        shot.save(TestSupport::outputDir() + panel.file);
        QVERIFY2(shot.pixelColor(probe).lightness() < lit * 3 / 4, panel.file);
        (page->*panel.toggle)();
    }

    // Seek back to the start and double the speed: the page answers both.
    page->setSliderVal(0);
    QTRY_VERIFY_WITH_TIMEOUT(actions.contains("seeked"), 15000);
    page->selectSpeed(QStringLiteral("2"));
    QTRY_VERIFY_WITH_TIMEOUT(actions.contains("ratechange"), 15000);
    QCOMPARE(page->currentSpeed(), QStringLiteral("2"));

    // The end of episode 1 goes on to episode 2, which the page then plays.
    QTRY_COMPARE_WITH_TIMEOUT(page->playerData().set_index, qint64(2), 40000);
    QCOMPARE(log.lines().count("onEnd !"), 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_server->requestsTo("/api/MovieController/getUrlV2").size() == 2, 10000);
    actions.clear();
    QTRY_VERIFY_WITH_TIMEOUT(actions.contains("playing"), 10000);

    // Close: the page goes, and the detail page stays.
    page->closeButton()->click();
    QVERIFY(!detail->showPlayerPage());
    QCOMPARE(page->web()->view()->size(), QSize(1, 1)); // its picture goes while it slides out
    QTRY_VERIFY_WITH_TIMEOUT(page.isNull(), 5000);
    QVERIFY(!Consts::pageShowing);

    // The reports, in order: start, heartbeats, end, start of the next, ..., close.
    QTRY_COMPARE_WITH_TIMEOUT(play.actions().value(play.actions().size() - 1), 4, 5000);
    const QList<int> reports = play.actions();
    const qsizetype end = reports.indexOf(5);
    QVERIFY2(end > 1, qPrintable(QString::number(end)));
    QCOMPARE(reports.first(), 1);
    QVERIFY(reports.mid(1, end - 1).count(2) >= 1);
    QCOMPARE(reports.mid(1, end - 1).count(2), end - 1); // nothing but heartbeats between
    // A heartbeat already on its way may land between the end and the next start.
    const qsizetype next = reports.indexOf(1, end);
    QVERIFY2(next > end, qPrintable(QString::number(next)));
    QCOMPARE(reports.mid(end + 1, next - end - 1).count(2), next - end - 1);
    QCOMPARE(reports.count(4), 1);
    QCOMPARE(play.reports().at(end).value("setIndex"), QStringLiteral("1"));
    QCOMPARE(play.reports().last().value("setIndex"), QStringLiteral("2"));
}

void TestPlayerWeb::otherOriginsGetNoBridge_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("bridged");
    QTest::newRow("own origin") << "own" << true;
    QTest::newRow("other port on loopback") << "other" << false;
    QTest::newRow("navigated away from the own origin") << "navigated" << false;
}

void TestPlayerWeb::otherOriginsGetNoBridge()
{
    QFETCH(QString, how);
    QFETCH(bool, bridged);
    DevServer other;
    QVERIFY(other.listen() != 0);
    m_server->script("/chatty.html", htmlAnswer(chattyPage()));
    other.script("/chatty.html", htmlAnswer(chattyPage()));
    // The own page sends its visitors elsewhere once it has loaded.
    m_server->script("/away.html", htmlAnswer("<!doctype html><script>location.href = '" +
                                              other.baseUrl().toUtf8() + "/chatty.html';</script>"));

    CustomWebView web;
    web.view()->resize(320, 240);
    web.view()->show();
    int received = 0;
    connect(&web, &WebPlayerBridge::pageMessage, this, [&received](const QJsonObject &) { ++received; });
    QSignalSpy loads(&web, &WebPlayerBridge::loadState);
    const QString start = how == "own"     ? m_server->baseUrl() + "/chatty.html"
                          : how == "other" ? other.baseUrl() + "/chatty.html"
                                           : m_server->baseUrl() + "/away.html";
    web.load(start);
    QTRY_VERIFY_WITH_TIMEOUT(web.page()->url().path() == "/chatty.html" && web.page()->title().contains("bridge"),
                             kStartMs);
    QTest::qWait(600);
    if (bridged) {
        QVERIFY(received > 0);
        QVERIFY(web.bridgeAttached());
        QCOMPARE(web.page()->title(), QStringLiteral("bridge"));
    } else {
        QCOMPARE(received, 0);
        QVERIFY(!web.bridgeAttached());
        QVERIFY2(web.page()->title() != QStringLiteral("bridge"), qPrintable(web.page()->title()));
    }
    // Load states come from loads of the own origin only: the page elsewhere starts nothing.
    if (bridged)
        QVERIFY(loads.contains(QList<QVariant>{1}));
    else if (how == "other")
        QVERIFY2(loads.isEmpty(), qPrintable(QString::number(loads.size())));
    else
        QVERIFY(loads.count(QList<QVariant>{1}) <= 1); // the own page's, had it finished loading
}

// The document that runs a call checks its own origin too: the page's address as known
// here may trail the document the engine has committed. The guarded call runs in a
// document of the own origin and in no other.
void TestPlayerWeb::guardedCallsRunOnlyInTheOwnOrigin_data()
{
    QTest::addColumn<bool>("own");
    QTest::addColumn<QString>("title");
    QTest::newRow("a document of the own origin") << true << "called playUrl";
    QTest::newRow("a document of another origin") << false << "waiting";
}

void TestPlayerWeb::guardedCallsRunOnlyInTheOwnOrigin()
{
    QFETCH(bool, own);
    QFETCH(QString, title);
    DevServer other;
    QVERIFY(other.listen() != 0);
    m_server->script("/called.html", htmlAnswer(kCalledPage));
    other.script("/called.html", htmlAnswer(kCalledPage));
    CustomWebView web;
    web.view()->resize(320, 240);
    web.view()->show();
    web.load((own ? m_server->baseUrl() : other.baseUrl()) + "/called.html");
    QTRY_VERIFY_WITH_TIMEOUT(!web.isLoading() && web.page()->title() == QStringLiteral("waiting"), kStartMs);
    // Straight to the engine, past the check made here: only the document decides.
    const auto call = WebPlayerBridge::scriptCall(QStringLiteral("playUrl"), QJsonObject{{"url", "x"}});
    QVERIFY(call);
    web.page()->runJavaScript(CustomWebView::guardedScript(*call, QUrl(m_server->baseUrl())));
    QCOMPARE(titleAfterCalls(web), title);
}

// While the page goes from the own origin to another, calls made every millisecond reach
// the own document and never the one that follows it. Calls sent as the other document
// commits, while the page's address here still shows the own one, land in that document
// unless it checks its origin itself; whether one is sent in that moment is chance, so
// the test takes a few rounds.
void TestPlayerWeb::callsNeverReachTheDocumentThatFollows()
{
    DevServer other;
    QVERIFY(other.listen() != 0);
    other.script("/called.html", htmlAnswer(kCalledPage));
    m_server->script("/leaving.html",
                     htmlAnswer("<!doctype html><title>leaving</title><script>"
                                "function playUrl() {} function play() {} function runAction() {}"
                                "setTimeout(function () { location.href = '" +
                                other.baseUrl().toUtf8() + "/called.html'; }, 300);</script>"));
    for (int round = 0; round < 5; ++round) {
        CustomWebView web;
        web.view()->resize(320, 240);
        web.view()->show();
        web.sizeChange(320, 240);
        web.load(m_server->baseUrl() + "/leaving.html");
        QTRY_VERIFY_WITH_TIMEOUT(web.page()->title() == QStringLiteral("leaving"), kStartMs);
        // Calls every millisecond from the moment the page sets out for the other origin.
        QTimer calls;
        calls.setInterval(1); // not 0: a call on every turn floods the engine
        connect(&calls, &QTimer::timeout, &web, [&web] {
            web.playUrl(QStringLiteral("http://media.example/e1.mp4"), 0);
            web.runAction(QStringLiteral("mute"), true);
        });
        connect(web.page(), &QWebEnginePage::loadingChanged, &calls, [&](const QWebEngineLoadingInfo &info) {
            if (info.status() == QWebEngineLoadingInfo::LoadStartedStatus &&
                info.url().port() == other.port())
                calls.start();
        });
        QTRY_VERIFY_WITH_TIMEOUT(web.page()->url().port() == other.port(), kStartMs);
        QTest::qWait(100);
        calls.stop();
        const QString title = titleAfterCalls(web);
        QVERIFY2(title == QStringLiteral("waiting"),
                 qPrintable(QStringLiteral("round %1: %2").arg(round).arg(title)));
    }
}

// The origin a call expects is written as a document's location.origin gives it, or the
// player's own page would get no call at all.
void TestPlayerWeb::originsAsADocumentGivesThem_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("origin");
    QTest::newRow("port and path") << "http://127.0.0.1:8080/static_/html/volcPlay.html?x=1"
                                   << "http://127.0.0.1:8080";
    QTest::newRow("default port dropped") << "https://api.tovrin.example:443/" << "https://api.tovrin.example";
    QTest::newRow("other port kept") << "https://api.tovrin.example:8443" << "https://api.tovrin.example:8443";
    QTest::newRow("case folded") << "HTTP://Api.Tovrin.Example" << "http://api.tovrin.example";
    QTest::newRow("IPv6 host") << "http://[::1]:9000/a" << "http://[::1]:9000";
    QTest::newRow("international name in ASCII") << QStringLiteral("https://b\u00fccher.example/")
                                                 << "https://xn--bcher-kva.example";
    QTest::newRow("no host") << "file:///tmp/page.html" << "";
}

void TestPlayerWeb::originsAsADocumentGivesThem()
{
    QFETCH(QString, address);
    QFETCH(QString, origin);
    QCOMPARE(CustomWebView::originText(QUrl(address)), origin);
}

int main(int argc, char *argv[])
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    TestPlayerWeb test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_playerweb.moc"
