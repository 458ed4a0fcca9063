// The player page without Chromium: a fake web player page drives its events, and the
// fake service answers its play-address requests and records its progress reports.
#include "Catalogue.h"
#include "DemoTitles.h"
#include "PlayService.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "app/ServiceSettings.h"
#include "detail/DetailView.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "net/ToModel.h"
#include "pages/TileTap.h"
#include "player/PlayerPage.h"
#include "player/PlayerPanel.h"
#include "player/PlayerRules.h"
#include "player/TapLayer.h"
#include "support/Drawn.h"
#include "support/FakeWebPlayer.h"
#include "support/FaultCase.h"
#include "support/LazyDrawn.h"
#include "support/ServicePaths.h"
#include "support/TestSupport.h"
#include "widgets/LazyColumn.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SeekSlider.h"
#include "widgets/VisibleArea.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QUrlQuery>
#include <climits>
#include <memory>

using TestSupport::FakeWebPlayer;

namespace {

using namespace TestSupport::PlayerPaths;

QByteArray envelope(const QJsonValue &data, int code = 1)
{
    return QJsonDocument(QJsonObject{{"code", code}, {"msg", "ok"}, {"data", data}, {"isJiami", 0}}).toJson();
}

DevServer::Answer answer(const QByteArray &body, int delayMs = 0, int status = 200)
{
    return DevServer::Answer{status, body, "application/json; charset=utf-8", delayMs};
}

QJsonObject quality(const QString &code, const QString &name, int requireVip = 0)
{
    return QJsonObject{{"et", 0},         {"quality", code},      {"source_duration", 1500}, {"st", 0},
                       {"price", "0"},    {"vip_price", "0"},     {"is_buy", false},         {"require_vip", requireVip},
                       {"projection_default", 0}, {"is_default", 0}, {"watch_default", 0},   {"name", name},
                       {"codec", "h264"}};
}

QJsonObject urlInfo(const QJsonValue &v = QJsonValue::Undefined)
{
    QJsonObject data{{"current_index", 1},
                     {"url_info", QJsonArray{quality("4K", "ئەڭ سۈزۈك", 1), quality("1080P", "يۇقىرى"),
                                             quality("720P", "ئادەتتىكى")}},
                     {"current", quality("720P", "ئادەتتىكى")},
                     {"source_type", 1}};
    if (!v.isUndefined())
        data.insert("V", v);
    return data;
}

QJsonObject directAddress(const QString &url, const QJsonValue &canPlay = QJsonValue::Undefined)
{
    QJsonObject data{{"type", 1}, {"url", url}};
    if (!canPlay.isUndefined())
        data.insert("can_play_quality", canPlay);
    return data;
}

QList<SetList> episodes(const QList<qint64> &indexes)
{
    QList<SetList> out;
    for (qint64 index : indexes) {
        SetList entry;
        entry.index = index;
        entry.requireVip = index >= 3 ? 1 : 0;
        out.append(entry);
    }
    return out;
}

PlayerData series(qint64 setIndex = 1, const QList<qint64> &indexes = {1, 2, 3})
{
    PlayerData data;
    data.movie_id = 4107;
    data.set_index = setIndex;
    data.title = QStringLiteral("قەشقەر ھېكايىسى");
    data.type = 2;
    data.set_list = episodes(indexes);
    data.duration = 1500;
    return data;
}

void signIn(bool member, qint64 id = 880012)
{
    auto user = std::make_shared<UserData>();
    user->id = id;
    user->isVip = member;
    Consts::currentUser = user;
    Consts::token = QStringLiteral("test-token-1234");
}

QList<int> reportedActions(const DevServer &server)
{
    QList<int> out;
    for (const DevServer::Request &request : server.requestsTo(kProgressPath))
        out.append(request.form().value("action").toInt());
    return out;
}

// The forms of the progress reports with one action, in the order they came.
QList<QHash<QString, QString>> reportsOf(const DevServer &server, int action)
{
    QList<QHash<QString, QString>> out;
    for (const DevServer::Request &request : server.requestsTo(kProgressPath)) {
        const auto form = request.form();
        if (form.value("action").toInt() == action)
            out.append(form);
    }
    return out;
}

QString fieldsText(const QJsonObject &fields)
{
    return QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
}

// A page on screen over a fake web player page.
struct Stage
{
    bool show = true;
    FakeWebPlayer *web = new FakeWebPlayer;
    std::unique_ptr<PlayerPage> page;

    explicit Stage(const PlayerData &data, QSize size = {1280, 720})
    {
        page = std::make_unique<PlayerPage>(Binding<bool>::to(show), data, web);
        page->resize(size);
        page->show();
        QTRY_COMPARE(web->loads.size(), 1);
    }
    // The page loaded and its address pair answered.
    void loadAndPlay(DevServer &server)
    {
        const int before = server.requestsTo(kUrlPath).size();
        web->state(0);
        web->state(1);
        QTRY_COMPARE(server.requestsTo(kUrlPath).size(), before + 1);
    }
    // Loaded, its first address handed over, and playing at at of a clip duration long.
    void playingAt(DevServer &server, double duration, double at)
    {
        loadAndPlay(server);
        QTRY_COMPARE(web->calls("playUrl").size(), 1);
        web->post("player_create_finish");
        web->post("durationchange", fieldsText({{"duration", duration}, {"currentTime", at}}));
        web->post("playing");
    }
};

} // namespace

class TestPlayerPage : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scriptArgumentsAreOneJsonText_data();
    void scriptArgumentsAreOneJsonText();
    void bridgeProtocol();

    void playTimeText_data();
    void playTimeText();
    void speedText_data();
    void speedText();
    void heartbeatPeriod_data();
    void heartbeatPeriod();
    void qualityNarrowing_data();
    void qualityNarrowing();
    void nextEpisode_data();
    void nextEpisode();

    void pageEvents_data();
    void pageEvents();
    void pauseAndResumeReports();
    void seekKeepsPlayOrPause_data();
    void seekKeepsPlayOrPause();
    void floodOfEvents();
    void loadStates();

    void membershipGate_data();
    void membershipGate();
    void playAddresses_data();
    void playAddresses();
    void serverQualityTravelsAsOneValue_data();
    void serverQualityTravelsAsOneValue();
    void chosenQualityIsNamedWhereItPlays();
    void earlierQualityAddressIsDropped_data();
    void earlierQualityAddressIsDropped();
    void qualityChosenWhileAnEpisodeLoads();
    void episodeChangeSupersedesAPairUnderWay();
    void oldClipEventsAfterAChoice_data();
    void oldClipEventsAfterAChoice();
    void viewerChoicesReachAReloadedPage_data();
    void viewerChoicesReachAReloadedPage();
    void heartbeatFromReplies_data();
    void heartbeatFromReplies();
    void failedReportKeepsHeartbeat();
    void signedOutReportIsSkipped();

    void controls();
    void panelsAndEpisodeChange();
    void longSeriesKeepsTheWindowAnswering();
    void endOfLastEpisodeCloses();
    void closingAtAnyMoment_data();
    void closingAtAnyMoment();
    void windowSizeAndLeaving();
    void pageShowingFollowsThePageOnScreen();

    void drawnLayout();
    void drawnSliderFollowsPlayback();

private:
    std::unique_ptr<DevServer> m_server;
};

void TestPlayerPage::initTestCase()
{
    TestSupport::resetAppState();
}

void TestPlayerPage::init()
{
    TestSupport::resetAppState();
    m_server = TestSupport::startFakeService();
    Consts::screenWidth = 1280;
    Consts::screenHeight = 720;
    signIn(true);
    // Nothing plays unless a test says so; progress replies re-arm a 30 s heartbeat.
    m_server->script(kInfoPath, answer(envelope(QJsonValue(), 0)));
    m_server->script(kUrlPath, answer(envelope(QJsonValue(), 0)));
    m_server->script(kProgressPath, answer(R"({"code":1,"msg":"ok","interval":30})"));
}

void TestPlayerPage::cleanup()
{
    m_server.reset();
}

// ---- The bridge ----------------------------------------------------------------------

void TestPlayerPage::scriptArgumentsAreOneJsonText_data()
{
    QTest::addColumn<QString>("url");
    QTest::newRow("plain") << QStringLiteral("http://media.example/v/1.m3u8?key=abc");
    QTest::newRow("quote and call") << QStringLiteral("x'); alert(document.cookie); ('");
    QTest::newRow("double quote, backslash") << QStringLiteral("a\"b\\c\\\"d");
    QTest::newRow("line breaks") << QStringLiteral("a\nb\r\nc\u2028d\u2029e");
    QTest::newRow("closing tag") << QStringLiteral("</script><script>alert(1)</script>");
    QTest::newRow("uyghur") << QStringLiteral("ھېكايە/قىسىم 1");
}

void TestPlayerPage::scriptArgumentsAreOneJsonText()
{
    QFETCH(QString, url);
    const QJsonObject argument{{"url", url}, {"start_time", 95.5}};
    const auto script = WebPlayerBridge::scriptCall(QStringLiteral("playUrl"), argument);
    QVERIFY(script);
    // One call whose only argument is one string literal holding the JSON text.
    QVERIFY(script->startsWith(QStringLiteral("playUrl(\"")));
    QVERIFY(script->endsWith(QStringLiteral("\")")));
    QVERIFY(!script->contains(QLatin1Char('\n')));
    QVERIFY(!script->contains(QChar(0x2028)));
    const auto call = FakeWebPlayer::parse(*script);
    QVERIFY(call);
    QCOMPARE(call->function, QStringLiteral("playUrl"));
    QCOMPARE(call->argument, argument);

    // A number JSON cannot carry sends nothing at all.
    QVERIFY(!WebPlayerBridge::scriptCall(QStringLiteral("runAction"),
                                         QJsonObject{{"action", "seek"}, {"value", qQNaN()}}));
}

void TestPlayerPage::bridgeProtocol()
{
    Consts::screenWidth = 1280;
    Consts::screenHeight = 720;
    FakeWebPlayer web;
    LogCapture log;

    // Before any size nothing can be played.
    web.playUrl(QStringLiteral("http://media.example/1.mp4"), 3);
    web.play(QStringLiteral("auth"), QStringLiteral("k"), 0);
    QTest::qWait(20);
    QVERIFY(web.scripts.isEmpty());

    web.sizeChange(800, 600);
    QCOMPARE(web.actions("size_change"), (QList<QJsonValue>{QJsonObject{{"width", 1280}, {"height", 720}}}));
    QVERIFY(log.contains(web.scripts.last())); // runAction logs exactly what it ran

    const int logged = log.lines().size();
    web.playUrl(QStringLiteral("http://media.example/1.mp4?key=tok"), 12.5);
    web.play(QStringLiteral("auth-token"), QStringLiteral("k\u00e9y"), 7);
    QVERIFY(web.calls(QStringLiteral("playUrl")).isEmpty()); // after the current event
    QTRY_COMPARE(web.calls(QStringLiteral("play")).size(), 1);
    const auto playUrl = web.calls(QStringLiteral("playUrl"));
    QCOMPARE(playUrl.size(), 1);
    QCOMPARE(playUrl.first().argument, (QJsonObject{{"w", 800}, {"h", 600}, {"url", "http://media.example/1.mp4?key=tok"},
                                                     {"start_time", 12.5}}));
    QCOMPARE(web.calls(QStringLiteral("play")).first().argument,
             (QJsonObject{{"w", 800}, {"h", 600}, {"keyToken", QStringLiteral("a8OpeQ==")},
                          {"playAuthToken", "auth-token"}, {"start_time", 7}}));
    QCOMPARE(log.lines().size(), logged); // play calls log nothing: they carry tokens
    // In call order (indexOf matches whole texts).
    QVERIFY(web.scripts.indexOf(QRegularExpression("playUrl\\(.*")) < web.scripts.indexOf(QRegularExpression("play\\(.*")));

    // load: a text that is no address only sets urlString.
    web.load(QString());
    web.load(QStringLiteral("not an address"));
    QVERIFY(web.loads.isEmpty());
    QCOMPARE(web.urlString(), QStringLiteral("not an address"));

    // Messages: objects pass unchanged, anything else is dropped; nothing after destroy.
    QList<QJsonObject> received;
    connect(&web, &WebPlayerBridge::pageMessage, this, [&](const QJsonObject &m) { received.append(m); });
    const QJsonObject message{{"action", "playing"}, {"event", "{}"}, {"extra", 1}};
    web.postBody(QJsonValue(QStringLiteral("ended")));
    web.postBody(QJsonValue(QJsonArray{1, 2}));
    web.postBody(QJsonValue(message));
    QCOMPARE(received, QList<QJsonObject>{message});
    web.destroy();
    QVERIFY(log.contains(QStringLiteral("WebView 销毁")));
    QCOMPARE(web.actions("destroy").last(), QJsonValue(QString()));
    QVERIFY(web.handlerRemoved);
    web.postBody(QJsonValue(message));
    QCOMPARE(received.size(), 1);
}

// ---- Rules ---------------------------------------------------------------------------

void TestPlayerPage::playTimeText_data()
{
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0.0 << "00:00:00";
    QTest::newRow("59.99") << 59.99 << "00:00:59";
    QTest::newRow("60") << 60.0 << "00:01:00";
    QTest::newRow("75.9") << 75.9 << "00:01:15";
    QTest::newRow("3599") << 3599.0 << "00:59:59";
    QTest::newRow("3600") << 3600.0 << "01:00:00";
    QTest::newRow("4000.5") << 4000.5 << "01:06:40";
    QTest::newRow("86399") << 86399.0 << "23:59:59";
    QTest::newRow("360000") << 360000.0 << "100:00:00";
    QTest::newRow("nan") << qQNaN() << "00:00";
    QTest::newRow("inf") << qInf() << "00:00";
    QTest::newRow("huge") << 1e300 << "00:00";
}

void TestPlayerPage::playTimeText()
{
    QFETCH(double, seconds);
    QFETCH(QString, text);
    QCOMPARE(PlayerRules::formatPlayTime(seconds), text);
}

void TestPlayerPage::speedText_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1.0 << "1";
    QTest::newRow("2") << 2.0 << "2";
    QTest::newRow("1.5") << 1.5 << "1.5";
    QTest::newRow("0.75") << 0.75 << "0.75";
    QTest::newRow("1.25") << 1.25 << "1.25";
}

void TestPlayerPage::speedText()
{
    QFETCH(double, rate);
    QFETCH(QString, text);
    QCOMPARE(PlayerRules::speedText(rate), text);
}

void TestPlayerPage::heartbeatPeriod_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("logged");
    QTest::newRow("30") << QByteArray(R"({"interval":30})") << 30.0 << "30.0";
    QTest::newRow("7.5") << QByteArray(R"({"interval":7.5})") << 7.5 << "7.5";
    QTest::newRow("text") << QByteArray(R"({"interval":"30"})") << 10.0 << "10.0";
    QTest::newRow("missing") << QByteArray(R"({"code":1})") << 10.0 << "10.0";
    QTest::newRow("zero: bounded") << QByteArray(R"({"interval":0})") << 1.0 << "1.0";
    QTest::newRow("negative: bounded") << QByteArray(R"({"interval":-5})") << 1.0 << "1.0";
    QTest::newRow("huge: what a timer holds") << QByteArray(R"({"interval":1e300})") << double(INT_MAX) / 1000
                                              << PlayerRules::periodText(double(INT_MAX) / 1000);
}

void TestPlayerPage::heartbeatPeriod()
{
    QFETCH(QByteArray, reply);
    QFETCH(double, seconds);
    QFETCH(QString, logged);
    const double period = PlayerRules::heartbeatPeriod(QJsonDocument::fromJson(reply).object());
    QCOMPARE(period, seconds);
    QCOMPARE(PlayerRules::periodText(period), logged);
    QVERIFY(PlayerRules::periodMs(period) >= 1000);
}

void TestPlayerPage::qualityNarrowing_data()
{
    QTest::addColumn<QString>("asked"); // the quality the address was asked for
    QTest::addColumn<QStringList>("canPlay");
    QTest::addColumn<QStringList>("kept");
    QTest::addColumn<QString>("chosen");
    QTest::newRow("only 1080p") << "4K" << QStringList{"1080p"} << QStringList{"1080P"} << "1080P";
    QTest::newRow("720p then 1080p: urlInfo's order")
        << "4K" << QStringList{"720p", "1080p"} << QStringList{"1080P", "720P"} << "1080P";
    QTest::newRow("no match") << "1080P" << QStringList{"360p"} << QStringList{} << "";
    QTest::newRow("case ignored, first allowed upper-cased")
        << "1080P" << QStringList{"4k", "720P"} << QStringList{"4K", "720P"} << "4K";
    // What was asked for plays, so it stays, though a better one is allowed.
    QTest::newRow("asked allowed, a better one too: kept")
        << "720P" << QStringList{"4k", "1080p", "720p"} << QStringList{"4K", "1080P", "720P"} << "720P";
    QTest::newRow("asked allowed in another case: kept as it stands")
        << "1080p" << QStringList{"4K", "1080P"} << QStringList{"4K", "1080P"} << "1080p";
    QTest::newRow("asked allowed, not the first in urlInfo's order")
        << "720P" << QStringList{"720p", "1080p"} << QStringList{"1080P", "720P"} << "720P";
    QTest::newRow("asked allowed but not offered: kept")
        << "480P" << QStringList{"480p", "1080p"} << QStringList{"1080P"} << "480P";
    QTest::newRow("asked not allowed: the first allowed")
        << "4K" << QStringList{"720p", "1080p"} << QStringList{"1080P", "720P"} << "1080P";
    QTest::newRow("nothing asked: the first allowed")
        << "" << QStringList{"720p", "1080p"} << QStringList{"1080P", "720P"} << "1080P";
}

void TestPlayerPage::qualityNarrowing()
{
    QFETCH(QString, asked);
    QFETCH(QStringList, canPlay);
    QFETCH(QStringList, kept);
    QFETCH(QString, chosen);
    const auto model = toModel<UrlInfoModel>(QString::fromUtf8(QJsonDocument(urlInfo()).toJson()));
    QVERIFY(model);
    const auto narrowed = PlayerRules::narrowQualities(model->urlInfo, canPlay, asked);
    QStringList codes;
    for (const Current &item : narrowed.qualities)
        codes.append(item.quality);
    QCOMPARE(codes, kept);
    QCOMPARE(narrowed.chosen, chosen);
}

void TestPlayerPage::nextEpisode_data()
{
    QTest::addColumn<QList<qint64>>("list");
    QTest::addColumn<qint64>("current");
    QTest::addColumn<qint64>("next"); // 0: none
    QTest::newRow("gap skipped") << QList<qint64>{1, 2, 5} << qint64(2) << qint64(5);
    QTest::newRow("list order, not number + 1") << QList<qint64>{3, 1, 2} << qint64(1) << qint64(3);
    QTest::newRow("last") << QList<qint64>{1, 2, 3} << qint64(3) << qint64(0);
    QTest::newRow("empty") << QList<qint64>{} << qint64(1) << qint64(0);
}

void TestPlayerPage::nextEpisode()
{
    QFETCH(QList<qint64>, list);
    QFETCH(qint64, current);
    QFETCH(qint64, next);
    const auto found = PlayerRules::nextEpisode(episodes(list), current);
    QCOMPARE(found ? found->index : 0, next);
}

// ---- Page events ---------------------------------------------------------------------

void TestPlayerPage::pageEvents_data()
{
    QTest::addColumn<QStringList>("events"); // "action" or "action|event text"
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("currentTime");
    QTest::addColumn<bool>("isMute");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<int>("ends");
    QTest::addColumn<QString>("flags"); // webLoading, isPlaying, playerLoading, isTracking as 0/1

    const QString length = QStringLiteral("durationchange|") + fieldsText({{"duration", 3600}, {"currentTime", 12}});
    QTest::newRow("length") << QStringList{length} << 3600.0 << 12.0 << false << "1" << 0 << "1010";
    QTest::newRow("length at its end resets")
        << QStringList{length, "durationchange|" + fieldsText({{"duration", 3600}, {"currentTime", 3600}})} << 0.0 << 0.0
        << false << "1" << 0 << "1010";
    QTest::newRow("length 0") << QStringList{"durationchange|" + fieldsText({{"duration", 0}, {"currentTime", 5}})} << 0.0
                              << 0.0 << false << "1" << 0 << "1010";
    QTest::newRow("length as text") << QStringList{length, "durationchange|" + fieldsText({{"duration", "3600"}})} << 0.0
                                    << 0.0 << false << "1" << 0 << "1010";
    QTest::newRow("time near the end ends")
        << QStringList{length, "timeupdate|" + fieldsText({{"currentTime", 3599.2}})} << 3600.0 << 0.0 << false << "1" << 1
        << "1010";
    QTest::newRow("time before the end moves")
        << QStringList{length, "timeupdate|" + fieldsText({{"currentTime", 3598.9}})} << 3600.0 << 3598.9 << false << "1"
        << 0 << "1010";
    QTest::newRow("time without a length ends nothing")
        << QStringList{"timeupdate|" + fieldsText({{"currentTime", 4}})} << 0.0 << 4.0 << false << "1" << 0 << "1010";
    QTest::newRow("time while seeking is ignored")
        << QStringList{length, "seeking", "timeupdate|" + fieldsText({{"currentTime", 3599.5}})} << 3600.0 << 12.0 << false
        << "1" << 0 << "1011";
    QTest::newRow("end by time and by ended: once")
        << QStringList{length, "timeupdate|" + fieldsText({{"currentTime", 3599.5}}), "ended"} << 3600.0 << 0.0 << false
        << "1" << 1 << "1010";
    QTest::newRow("ended without fields") << QStringList{"ended"} << 0.0 << 0.0 << false << "1" << 1 << "1010";
    QTest::newRow("null event: fields ignored, ended still ends")
        << QStringList{length, "durationchange|null", "timeupdate|null", "mute|null", "ratechange|null", "ended|null"}
        << 3600.0 << 0.0 << false << "1" << 1 << "1010";
    QTest::newRow("list event") << QStringList{"mute|[1]", "ratechange|[2]", "timeupdate|[3]"} << 0.0 << 0.0 << false
                                << "1" << 0 << "1010";
    QTest::newRow("mute true") << QStringList{"mute|" + fieldsText({{"is_mute", true}})} << 0.0 << 0.0 << true << "1" << 0
                               << "1010";
    QTest::newRow("mute 1, then 0") << QStringList{"mute|" + fieldsText({{"is_mute", 1}}), "mute|" + fieldsText({{"is_mute", 0}})}
                                    << 0.0 << 0.0 << false << "1" << 0 << "1010";
    QTest::newRow("mute as text is false")
        << QStringList{"mute|" + fieldsText({{"is_mute", true}}), "mute|" + fieldsText({{"is_mute", "true"}})} << 0.0 << 0.0
        << false << "1" << 0 << "1010";
    QTest::newRow("rate 1.5") << QStringList{"ratechange|" + fieldsText({{"playbackRate", 1.5}})} << 0.0 << 0.0 << false
                              << "1.5" << 0 << "1010";
    QTest::newRow("rate 2") << QStringList{"ratechange|" + fieldsText({{"playbackRate", 2}})} << 0.0 << 0.0 << false << "2"
                            << 0 << "1010";
    QTest::newRow("rate missing") << QStringList{"ratechange|" + fieldsText({{"playbackRate", 2}}), "ratechange|{}"} << 0.0
                                  << 0.0 << false << "1" << 0 << "1010";
    QTest::newRow("player created, playing") << QStringList{"player_create_finish", "playing"} << 0.0 << 0.0 << false
                                             << "1" << 0 << "0100";
    QTest::newRow("waiting") << QStringList{"playing", "waiting"} << 0.0 << 0.0 << false << "1" << 0 << "1010";
    QTest::newRow("seeked") << QStringList{"seeking", "seeked"} << 0.0 << 0.0 << false << "1" << 0 << "1100";
    QTest::newRow("seeked while paused stays paused")
        << QStringList{"playing", "pause", "seeking", "seeked"} << 0.0 << 0.0 << false << "1" << 0 << "1000";
    QTest::newRow("seeked after a resume plays")
        << QStringList{"playing", "pause", "playing", "seeking", "seeked"} << 0.0 << 0.0 << false << "1" << 0 << "1100";
    QTest::newRow("unknown and case-changed actions") << QStringList{"Playing", "loadstart", "PLAYER_CREATE_FINISH"}
                                                      << 0.0 << 0.0 << false << "1" << 0 << "1010";
}

void TestPlayerPage::pageEvents()
{
    QFETCH(QStringList, events);
    QFETCH(double, duration);
    QFETCH(double, currentTime);
    QFETCH(bool, isMute);
    QFETCH(QString, speed);
    QFETCH(int, ends);
    QFETCH(QString, flags);

    Stage stage(series(1, {1, 2, 3}));
    LogCapture log;
    for (const QString &item : events) {
        const qsizetype bar = item.indexOf(QLatin1Char('|'));
        if (bar < 0)
            stage.web->post(item);
        else
            stage.web->post(item.left(bar), item.mid(bar + 1));
    }
    // Non-text actions and bodies are dropped without a trace.
    stage.web->postBody(QJsonValue(QJsonObject{{"action", 5}, {"event", "{}"}}));
    stage.web->postBody(QJsonValue(QJsonObject{{"event", "{}"}}));

    PlayerPage &page = *stage.page;
    QCOMPARE(page.duration(), duration);
    QCOMPARE(page.currentTime(), currentTime);
    QCOMPARE(page.isMute(), isMute);
    QCOMPARE(page.currentSpeed(), speed);
    QCOMPARE(log.lines().count(QStringLiteral("onEnd !")), ends);
    const QString state = QString::number(int(page.webLoading())) + QString::number(int(page.isPlaying())) +
                          QString::number(int(page.playerLoading())) + QString::number(int(page.isTracking()));
    QCOMPARE(state, flags);
    if (ends > 0) {
        // The end of episode 1 goes on to episode 2, telling the page to stop first.
        QCOMPARE(page.playerData().set_index, qint64(2));
        QCOMPARE(stage.web->actions("destroy"), (QList<QJsonValue>{0, 0}));
        QVERIFY(!page.closed());
    }
    QCOMPARE(page.currentTimeLabel()->text(), PlayerRules::formatPlayTime(currentTime));
}

void TestPlayerPage::pauseAndResumeReports()
{
    Stage stage(series());
    stage.web->post("playing");
    stage.web->post("pause");
    QVERIFY(stage.page->playerPaused());
    stage.web->post("playing");
    stage.web->post("playing");
    QTRY_COMPARE(reportedActions(*m_server), (QList<int>{3, 2}));
    QTest::qWait(100);
    QCOMPARE(reportedActions(*m_server), (QList<int>{3, 2}));
    const auto form = m_server->requestsTo(kProgressPath).first().form();
    QCOMPARE(form.value("userId"), QStringLiteral("880012"));
    QCOMPARE(form.value("resolution"), QStringLiteral("1080p"));
    QCOMPARE(form.value("movieType"), QStringLiteral("2"));
    QCOMPARE(form.value("duration"), QStringLiteral("1500"));
    QCOMPARE(form.value("terminal"), QStringLiteral("4"));
    QCOMPARE(form.value("appId"), QStringLiteral("65010405"));
    QCOMPARE(form.value("sign").size(), 32);
    QCOMPARE(form.size(), 12);
}

void TestPlayerPage::seekKeepsPlayOrPause_data()
{
    QTest::addColumn<QString>("seek"); // "back", "forward" or "slider"
    QTest::addColumn<bool>("paused");
    for (const char *seek : {"back", "forward", "slider"}) {
        QTest::addRow("%s while paused", seek) << QString::fromLatin1(seek) << true;
        QTest::addRow("%s while playing", seek) << QString::fromLatin1(seek) << false;
    }
}

void TestPlayerPage::seekKeepsPlayOrPause()
{
    QFETCH(QString, seek);
    QFETCH(bool, paused);
    Stage stage(series());
    PlayerPage &page = *stage.page;
    stage.web->post("player_create_finish");
    stage.web->post("durationchange", fieldsText({{"duration", 1500}, {"currentTime", 300}}));
    const QImage playDrawn = page.playButton()->grab().toImage(); // nothing plays yet
    stage.web->post("playing");
    const QImage pauseDrawn = page.playButton()->grab().toImage();
    QVERIFY(playDrawn != pauseDrawn);
    if (paused) {
        page.playButton()->click();
        QCOMPARE(stage.web->actions("pause").size(), 1);
        stage.web->post("pause");
        QCOMPARE(page.playButton()->grab().toImage(), playDrawn);
    }

    // The seek, and the page's answer as a media element gives it: no play or pause event.
    stage.web->scripts.clear();
    if (seek == "back") {
        page.backButton()->click();
    } else if (seek == "forward") {
        page.forwardButton()->click();
    } else {
        SeekSlider *slider = page.slider();
        const QRectF track = slider->trackRect();
        QTest::mouseClick(slider, Qt::LeftButton, {}, QPoint(int(track.left() + track.width() * 3 / 4), slider->height() / 2));
    }
    const auto seeks = stage.web->actions("seek");
    QCOMPARE(seeks.size(), 1);
    stage.web->post("seeking");
    stage.web->post("seeked");
    stage.web->post("timeupdate", fieldsText({{"currentTime", qMax(0.0, seeks.first().toDouble())}}));

    // The button shows what the picture does, and one press does what it offers.
    QCOMPARE(page.isPlaying(), !paused);
    QCOMPARE(page.playButton()->grab().toImage(), paused ? playDrawn : pauseDrawn);
    stage.web->scripts.clear();
    page.playButton()->click();
    QCOMPARE(stage.web->actions("play").size(), paused ? 1 : 0);
    QCOMPARE(stage.web->actions("pause").size(), paused ? 0 : 1);
    if (paused) {
        stage.web->post("playing");
        QCOMPARE(page.playButton()->grab().toImage(), pauseDrawn);
    }
}

void TestPlayerPage::floodOfEvents()
{
    // A page that floods: every message is handled on its own, at once, with nothing left
    // queued or running behind it.
    Stage stage(series());
    stage.web->post("player_create_finish");
    stage.web->post("durationchange", fieldsText({{"duration", 100000}, {"currentTime", 0}}));
    for (int i = 0; i < 20000; ++i) {
        stage.web->post("timeupdate", fieldsText({{"currentTime", i * 0.01}}));
        stage.web->post(i % 2 ? "playing" : "waiting");
        stage.web->postBody(QJsonValue(i));
        stage.web->post(QStringLiteral("unknown_%1").arg(i % 7), "{");
    }
    QCOMPARE(stage.page->currentTime(), 199.99);
    QCOMPARE(stage.page->currentTimeLabel()->text(), QStringLiteral("00:03:19"));
    QVERIFY(stage.page->isPlaying());
    QTest::qWait(50);
    QVERIFY(m_server->requestsTo(kProgressPath).isEmpty());
}

void TestPlayerPage::loadStates()
{
    m_server->script(kInfoPath, answer(envelope(urlInfo()), 300));
    Stage stage(series());
    QCOMPARE(stage.web->loads.first().toString(), m_server->baseUrl() + "/static_/html/volcPlay.html");
    LogCapture log;
    stage.web->post("player_create_finish");
    stage.web->state(0);
    QVERIFY(stage.page->webLoading());
    stage.web->state(2);
    stage.web->state(7);
    stage.web->state(1);
    stage.web->state(1); // a second finish while the pair is on its way asks for nothing more
    QCOMPARE(log.lines(), (QStringList{"Web[开始加载...]", "Web[加载失败!]", "Web[加载成功.]", "Web[加载成功.]"}));
    QTRY_COMPARE(m_server->requestsTo(kUrlPath).size(), 1);
    QTest::qWait(150);
    QCOMPARE(m_server->requestsTo(kInfoPath).size(), 1);
    QCOMPARE(m_server->requestsTo(kUrlPath).size(), 1);
    // Once the pair is done, a new finished load asks again.
    stage.web->state(1);
    QTRY_COMPARE(m_server->requestsTo(kUrlPath).size(), 2);
    QVERIFY(stage.page->webLoading()); // the cover stays until the page's player exists
}

// ---- Play addresses ------------------------------------------------------------------

void TestPlayerPage::membershipGate_data()
{
    QTest::addColumn<QString>("user"); // "none", "guest", "member"
    QTest::addColumn<QJsonValue>("v");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("globalV");
    QTest::newRow("signed out, V false") << "none" << QJsonValue(false) << true << false;
    QTest::newRow("not a member, V false") << "guest" << QJsonValue(false) << true << false;
    QTest::newRow("member, V false") << "member" << QJsonValue(false) << false << false;
    QTest::newRow("not a member, V true") << "guest" << QJsonValue(true) << false << true;
    QTest::newRow("signed out, V true") << "none" << QJsonValue(true) << false << true;
    QTest::newRow("not a member, no V") << "guest" << QJsonValue(QJsonValue::Undefined) << false << true;
}

void TestPlayerPage::membershipGate()
{
    QFETCH(QString, user);
    QFETCH(QJsonValue, v);
    QFETCH(bool, closes);
    QFETCH(bool, globalV);
    if (user == "none")
        Consts::currentUser.reset();
    else
        signIn(user == "member");
    Consts::V = true; // an absent V leaves it
    m_server->script(kInfoPath, answer(envelope(urlInfo(v))));
    m_server->script(kUrlPath, answer(envelope(directAddress("http://media.example/1.mp4"))));
    Stage stage(series());
    stage.web->state(1);
    QTRY_VERIFY(m_server->requestsTo(kInfoPath).size() == 1);
    QTRY_VERIFY(stage.page->closed() || !m_server->requestsTo(kUrlPath).isEmpty());
    QTest::qWait(100);
    QCOMPARE(stage.page->closed(), closes);
    QCOMPARE(stage.show, !closes);
    QCOMPARE(Consts::V, globalV);
    // A closed page asks for no address and plays nothing.
    QCOMPARE(m_server->requestsTo(kUrlPath).isEmpty(), closes);
    QCOMPARE(stage.web->calls("playUrl").isEmpty(), closes);
    if (!closes)
        QCOMPARE(stage.page->currentQuality(), QStringLiteral("720P"));
    if (closes && user != "none")
        QTRY_COMPARE(reportedActions(*m_server), QList<int>{4});
}

void TestPlayerPage::playAddresses_data()
{
    QTest::addColumn<QJsonObject>("data");
    QTest::addColumn<QString>("function"); // what the page receives; empty: nothing
    QTest::addColumn<QString>("urlStart"); // playUrl: the address before its key
    QTest::addColumn<QString>("keyToken"); // play: the key token sent (standard Base64)
    QTest::addColumn<QStringList>("qualities");
    QTest::addColumn<QString>("current");
    const QStringList all{"4K", "1080P", "720P"};
    QTest::newRow("direct, no query") << directAddress("http://media.example/e1.mp4") << "playUrl"
                                      << "http://media.example/e1.mp4?key=" << "" << all << "720P";
    QTest::newRow("direct, with query") << directAddress("http://media.example/e1.mp4?a=1") << "playUrl"
                                        << "http://media.example/e1.mp4?a=1&key=" << "" << all << "720P";
    QTest::newRow("direct with script in it")
        << directAddress("http://m.example/x');alert(1);('\"\\\n") << "playUrl"
        << "http://m.example/x');alert(1);('\"\\\n?key=" << "" << all << "720P";
    QTest::newRow("narrowed to 1080p") << directAddress("http://media.example/e1.mp4", QJsonArray{"1080p"}) << "playUrl"
                                       << "http://media.example/e1.mp4?key=" << "" << QStringList{"1080P"} << "1080P";
    // The asked 720P plays, a better one allowed or not.
    QTest::newRow("asked quality allowed with a better one")
        << directAddress("http://media.example/e1.mp4", QJsonArray{"4k", "1080p", "720p"}) << "playUrl"
        << "http://media.example/e1.mp4?key="
        << "" << all << "720P";
    QTest::newRow("asked quality allowed in another case")
        << directAddress("http://media.example/e1.mp4", QJsonArray{"4K", "720p"}) << "playUrl"
        << "http://media.example/e1.mp4?key="
        << "" << QStringList{"4K", "720P"} << "720P";
    QTest::newRow("no match empties") << directAddress("http://media.example/e1.mp4", QJsonArray{"360p"}) << "playUrl"
                                      << "http://media.example/e1.mp4?key=" << "" << QStringList{} << "";
    QTest::newRow("empty allowed list") << directAddress("http://media.example/e1.mp4", QJsonArray{}) << "playUrl"
                                        << "http://media.example/e1.mp4?key=" << "" << all << "720P";
    QTest::newRow("allowed list of another type") << directAddress("http://media.example/e1.mp4", QJsonValue("1080p"))
                                                  << "playUrl" << "http://media.example/e1.mp4?key=" << "" << all
                                                  << "720P";
    QTest::newRow("play-auth") << QJsonObject{{"type", 2}, {"PlayAuthToken", "pat-1"}, {"keyToken", "abc"}} << "play"
                               << "" << "YWJj" << all << "720P";
    QTest::newRow("play-auth without key token") << QJsonObject{{"type", 2}, {"PlayAuthToken", "pat-1"}} << "play" << ""
                                                 << "" << all << "720P";
    QTest::newRow("direct without url") << QJsonObject{{"type", 1}} << "" << "" << "" << all << "720P";
    QTest::newRow("type as text") << QJsonObject{{"type", "1"}, {"url", "http://m/1"}} << "" << "" << "" << all
                                  << "720P";
    QTest::newRow("other type") << QJsonObject{{"type", 3}, {"url", "http://m/1"}} << "" << "" << "" << all << "720P";
}

void TestPlayerPage::playAddresses()
{
    QFETCH(QJsonObject, data);
    QFETCH(QString, function);
    QFETCH(QString, urlStart);
    QFETCH(QString, keyToken);
    QFETCH(QStringList, qualities);
    QFETCH(QString, current);
    m_server->script(kInfoPath, answer(envelope(urlInfo())));
    m_server->script(kUrlPath, answer(envelope(data)));
    PlayerData resume = series();
    resume.cur_sec = 95;
    Stage stage(resume);
    stage.loadAndPlay(*m_server);
    QTRY_COMPARE(stage.page->playerData().cur_sec, qint64(0)); // used once, whatever the reply plays
    QTest::qWait(50);
    QCOMPARE(stage.page->currentTime(), 95.0);

    const auto request = m_server->requestsTo(kUrlPath).first();
    QCOMPARE(request.query.queryItemValue("movie_id"), QStringLiteral("4107"));
    QCOMPARE(request.query.queryItemValue("set_index"), QStringLiteral("1"));
    QCOMPARE(request.query.queryItemValue("quality"), QStringLiteral("720P"));
    QCOMPARE(request.query.queryItemValue("http_method"), QStringLiteral("https"));
    QVERIFY(!request.query.queryItemValue("key").isEmpty());

    const auto playUrl = stage.web->calls("playUrl");
    const auto play = stage.web->calls("play");
    QCOMPARE(playUrl.size(), function == "playUrl" ? 1 : 0);
    QCOMPARE(play.size(), function == "play" ? 1 : 0);
    if (function == "playUrl") {
        const QString url = playUrl.first().argument.value("url").toString();
        QVERIFY2(url.startsWith(urlStart), qPrintable(url));
        QVERIFY(url.size() > urlStart.size()); // the key token that went into the request
        QCOMPARE(playUrl.first().argument.value("start_time").toDouble(), 95.0);
        QTRY_COMPARE(reportedActions(*m_server).value(0), 1);
        // The start report names the quality the address settled on.
        QCOMPARE(m_server->requestsTo(kProgressPath).first().form().value("resolution"), current.toLower());
    }
    if (function == "play") {
        QCOMPARE(play.first().argument.value("keyToken").toString(), keyToken);
        QCOMPARE(play.first().argument.value("playAuthToken").toString(), QStringLiteral("pat-1"));
        QCOMPARE(play.first().argument.value("start_time").toDouble(), 95.0);
        QTest::qWait(100);
        QVERIFY(reportedActions(*m_server).isEmpty()); // no start report for a play-auth token
    }
    QStringList codes;
    for (const Current &item : stage.page->urlInfoData()->urlInfo)
        codes.append(item.quality);
    QCOMPARE(codes, qualities);
    QCOMPARE(stage.page->currentQuality(), current);
    // The quality button names it.
    const auto *label = stage.page->qualityButton()->findChild<QLabel *>();
    QVERIFY(label);
    QTRY_COMPARE(label->text(), current);
}

// The quality code is the service's own text, and it goes back in the play-address
// queries and the progress form: whatever it holds, the fake reads it back as the one
// value it is, the key token and the report's signature still check out, and no
// parameter is added or changed.
void TestPlayerPage::serverQualityTravelsAsOneValue_data()
{
    QTest::addColumn<QString>("code");
    QTest::newRow("ampersand and equals") << "720P&quality=4K";
    QTest::newRow("equals") << "a=b";
    QTest::newRow("plus") << "HD+";
    QTest::newRow("percent") << "100%";
    QTest::newRow("an escape as text") << "%41%2B";
    QTest::newRow("space") << "HD 720";
    QTest::newRow("Uyghur") << QStringLiteral("يۇقىرى سۈزۈك");
    QTest::newRow("hash and question mark") << "a#b?c";
}

void TestPlayerPage::serverQualityTravelsAsOneValue()
{
    QFETCH(QString, code);
    // What the fake reads for a name of the query, strictly.
    const auto read = [](const DevServer::Request &request, const QString &name) {
        return request.queryValue(name).value_or(QStringLiteral("(absent)"));
    };
    // The fake's own play-address and progress endpoints, which check the key token and
    // the signature; a play-auth title, so the quality is kept as the service gave it.
    m_server->clearScripts();
    QJsonObject info = urlInfo();
    info.insert("url_info", QJsonArray{quality(code, "x"), quality("720P", "ئادەتتىكى")});
    info.insert("current", quality(code, "x"));
    m_server->script(kInfoPath, answer(envelope(info)));
    PlayerData data = series();
    data.movie_id = PlayService::kPlayAuthTitle;
    Stage stage(data);
    stage.loadAndPlay(*m_server);
    QTRY_COMPARE(stage.web->calls("play").size(), 1); // the key token checked out
    QCOMPARE(stage.page->currentQuality(), code);
    stage.loadAndPlay(*m_server); // asks again, now with the service's quality
    QTRY_COMPARE(stage.web->calls("play").size(), 2);

    const auto info2 = m_server->requestsTo(kInfoPath).at(1);
    QCOMPARE(read(info2, "quality"), code);
    QCOMPARE(read(info2, "id"), QString::number(data.movie_id));
    QCOMPARE(info2.query.queryItems().size(), 3);
    for (const DevServer::Request &request : m_server->requestsTo(kUrlPath)) {
        QCOMPARE(read(request, "quality"), code);
        QCOMPARE(read(request, "set_index"), QStringLiteral("1"));
        QCOMPARE(read(request, "http_method"), QStringLiteral("https"));
        QCOMPARE(request.query.queryItems().size(), 5);
        // The key token as it was made: its Base64 text bare, nothing escaped.
        static const QRegularExpression bareKey(QStringLiteral("&key=([A-Za-z0-9+/]+=*)&http_method=https$"));
        const auto match = bareKey.match(request.rawQuery);
        QVERIFY2(match.hasMatch(), qPrintable(request.rawQuery));
        QCOMPARE(read(request, "key"), match.captured(1));
    }

    PlayService &service = PlayService::of(*m_server);
    stage.page->savePlayData(2);
    QTRY_COMPARE(m_server->requestsTo(kProgressPath).size(), 1);
    QTRY_COMPARE(service.reports().size(), 1); // the signature checked out
    QCOMPARE(m_server->requestsTo(kProgressPath).first().form().value("resolution"), code.toLower());
    QCOMPARE(service.reports().first().value("resolution"), code.toLower());
    QCOMPARE(service.reports().first().size(), 12);
}

// The fake's own address endpoints, for its member, who may have every quality: what
// plays first, and then the quality the viewer chooses, is what the quality button shows,
// what the quality panel marks and what the progress reports send.
void TestPlayerPage::chosenQualityIsNamedWhereItPlays()
{
    m_server->clearScripts();
    Consts::token = Catalogue::kMemberToken;
    const PlayService &service = PlayService::of(*m_server);
    PlayerData data = series();
    data.movie_id = DemoTitles::kSeries45;
    Stage stage(data, {1920, 1080});
    PlayerPage &page = *stage.page;
    const auto *label = page.qualityButton()->findChild<QLabel *>();
    QVERIFY(label);
    // The quality of the last address handed to the page, as the fake wrote it there.
    const auto playing = [&stage] {
        const auto calls = stage.web->calls("playUrl");
        const QUrl url(calls.isEmpty() ? QString() : calls.last().argument.value("url").toString());
        return QUrlQuery(url).queryItemValue("quality").toUpper();
    };
    // The "resolution" of each report the service took from the one at `from` on.
    const auto resolutions = [&service](qsizetype from) {
        QStringList out;
        for (const auto &report : service.reports().mid(from))
            out.append(report.value("resolution"));
        return out;
    };
    // The quality panel, opened from its button and in its place: the rows drawn in the
    // selected green.
    const auto markedRows = [&page] {
        QStringList out;
        const QImage shot = page.grab().toImage();
        const QColor green = PlayerPanel::selectedColor();
        for (QAbstractButton *row : page.panel()->rows()) {
            const QRect ink =
                TestSupport::inkBounds(shot, TestSupport::inWindow(row), [&green](const QColor &c) {
                    return qAbs(c.red() - green.red()) < 25 && qAbs(c.green() - green.green()) < 25 &&
                           qAbs(c.blue() - green.blue()) < 25;
                });
            if (!ink.isEmpty())
                out.append(row->objectName());
        }
        return out;
    };
    const auto openPanel = [&page] {
        if (!page.showQualityPanel())
            page.qualityButton()->click();
        return page.shownPanel() == PlayerPage::Panel::Quality &&
               TestSupport::inWindow(page.panel()).right() == page.width() - PlayerPage::kInset - 1;
    };

    // The first play asks for the quality the page starts with, which a member may have.
    stage.loadAndPlay(*m_server);
    QTRY_COMPARE(stage.web->calls("playUrl").size(), 1);
    stage.web->post("player_create_finish");
    stage.web->post("playing");
    QCOMPARE(m_server->requestsTo(kInfoPath).first().query.queryItemValue("quality"),
             QStringLiteral("1080P"));
    QCOMPARE(m_server->requestsTo(kUrlPath).first().query.queryItemValue("quality"), QStringLiteral("1080P"));
    QCOMPARE(playing(), QStringLiteral("1080P"));
    QCOMPARE(page.currentQuality(), QStringLiteral("1080P"));
    QVERIFY(label->isVisible());
    QCOMPARE(label->text(), QStringLiteral("1080P"));
    QTRY_VERIFY(openPanel());
    QCOMPARE(markedRows(), QStringList{"1080P"});
    page.closeAllPanels();
    QTRY_COMPARE(service.actions(), (QList<int>{1, 2}));
    QCOMPARE(resolutions(0), (QStringList{"1080p", "1080p"}));
    const QImage drawn1080 = page.qualityButton()->grab().toImage();

    // The viewer chooses 720P: the button names it at once, and still once it plays.
    page.qualityButton()->click();
    QAbstractButton *row720 = nullptr;
    for (QAbstractButton *row : page.panel()->rows())
        row720 = row->objectName() == QLatin1String("720P") ? row : row720;
    QVERIFY(row720);
    const qsizetype reportsBefore = service.reports().size();
    row720->click();
    const QImage drawn720 = page.qualityButton()->grab().toImage();
    QVERIFY(drawn720 != drawn1080);
    QTRY_COMPARE(stage.web->calls("playUrl").size(), 2);
    QCOMPARE(m_server->requestsTo(kUrlPath).last().query.queryItemValue("quality"), QStringLiteral("720P"));
    QCOMPARE(playing(), QStringLiteral("720P"));
    stage.web->post("player_create_finish");
    stage.web->post("playing");
    QCOMPARE(page.currentQuality(), QStringLiteral("720P"));
    QCOMPARE(label->text(), QStringLiteral("720P"));
    QCOMPARE(page.qualityButton()->grab().toImage(), drawn720);
    QTRY_VERIFY(openPanel());
    page.grab().save(TestSupport::outputDir() + "/player-quality-chosen.png");
    QCOMPARE(markedRows(), QStringList{"720P"});
    // The start report and the heartbeat after it, in lower case as the service takes it.
    QTRY_COMPARE(service.actions().mid(reportsBefore), (QList<int>{1, 2}));
    QCOMPARE(resolutions(reportsBefore), (QStringList{"720p", "720p"}));
}

// The viewer picks 720P and then 1080P while the 720P address is slow to come. Once 1080P
// is chosen the 720P reply answers nobody, whenever it arrives and whatever becomes of the
// 1080P request: the last choice plays, from where the viewer was, and the button says it.
void TestPlayerPage::earlierQualityAddressIsDropped_data()
{
    QTest::addColumn<bool>("laterAnswers"); // the 1080P address is given, or refused
    QTest::newRow("later choice answered") << true;
    QTest::newRow("later choice refused") << false;
}

void TestPlayerPage::earlierQualityAddressIsDropped()
{
    QFETCH(bool, laterAnswers);
    constexpr int held = 400 * TestSupport::kSlowdown;
    m_server->script(kInfoPath, answer(envelope(urlInfo())));
    // The first address (720P, the service's current quality) comes at once, a 720P asked
    // for after it is held back.
    auto asked720 = std::make_shared<int>(0);
    m_server->script(kUrlPath, [asked720, laterAnswers](const DevServer::Request &request) {
        const QString asked = request.query.queryItemValue("quality");
        const QJsonObject data = directAddress("http://media.example/e1.mp4?quality=" + asked.toLower(),
                                               QJsonArray{"4k", "1080p", "720p"});
        if (asked == QLatin1String("720P"))
            return answer(envelope(data), ++*asked720 > 1 ? held : 0);
        return laterAnswers ? answer(envelope(data)) : answer(envelope(QJsonValue(), 0));
    });
    Stage stage(series());
    PlayerPage &page = *stage.page;
    stage.playingAt(*m_server, 1500, 0);
    stage.web->post("timeupdate", fieldsText({{"currentTime", 40.5}}));
    QCOMPARE(page.currentQuality(), QStringLiteral("720P"));
    const QImage drawn720 = page.qualityButton()->grab().toImage();
    const auto choose = [&page](const QString &code) {
        page.qualityButton()->click();
        if (page.shownPanel() != PlayerPage::Panel::Quality)
            return false;
        for (QAbstractButton *row : page.panel()->rows()) {
            if (row->objectName() == code) {
                row->click();
                return true;
            }
        }
        return false;
    };

    QVERIFY(choose(QStringLiteral("720P")));
    QTRY_COMPARE(m_server->requestsTo(kUrlPath).size(), 2);
    QVERIFY(choose(QStringLiteral("1080P")));
    const QImage drawn1080 = page.qualityButton()->grab().toImage();
    QVERIFY(drawn1080 != drawn720);
    QTRY_COMPARE(m_server->requestsTo(kUrlPath).size(), 3);
    // Every reply in, the held one included, and all that they started over.
    QTRY_COMPARE(Http::liveRequests(), 0);

    const auto calls = stage.web->calls("playUrl");
    QCOMPARE(calls.size(), laterAnswers ? 2 : 1);
    const auto starts = reportsOf(*m_server, 1);
    QCOMPARE(starts.size(), laterAnswers ? 2 : 1);
    if (laterAnswers) {
        QVERIFY2(calls.last().argument.value("url").toString().contains("quality=1080p"),
                 qPrintable(calls.last().argument.value("url").toString()));
        QCOMPARE(calls.last().argument.value("start_time").toDouble(), 40.5);
        QCOMPARE(starts.last().value("resolution"), QStringLiteral("1080p"));
        QCOMPARE(starts.last().value("curSec"), QStringLiteral("40"));
    }
    QCOMPARE(page.currentQuality(), QStringLiteral("1080P"));
    QCOMPARE(page.qualityButton()->grab().toImage(), drawn1080);
}

// The viewer picks a quality while the chosen episode's information is still on its way:
// that reply still gives the episode its qualities, but neither the quality it names nor
// an address asked for after it overrides the viewer's choice.
void TestPlayerPage::qualityChosenWhileAnEpisodeLoads()
{
    constexpr int held = 400 * TestSupport::kSlowdown;
    // Episode 1's information at once, episode 2's held back.
    m_server->script(kInfoPath, [](const DevServer::Request &request) {
        return answer(envelope(urlInfo()), request.query.queryItemValue("set_id") == QLatin1String("2") ? held : 0);
    });
    m_server->script(kUrlPath, [](const DevServer::Request &request) {
        const QString asked = request.query.queryItemValue("quality");
        return answer(envelope(directAddress("http://media.example/e.mp4?quality=" + asked.toLower(),
                                             QJsonArray{"4k", "1080p", "720p"})));
    });
    Stage stage(series(1, {1, 2, 3}));
    PlayerPage &page = *stage.page;
    stage.loadAndPlay(*m_server);
    QTRY_COMPARE(stage.web->calls("playUrl").size(), 1);
    stage.web->post("player_create_finish");
    stage.web->post("playing");
    QCOMPARE(page.currentQuality(), QStringLiteral("720P"));
    const QImage drawn720 = page.qualityButton()->grab().toImage();

    page.setListButton()->click();
    QCOMPARE(page.shownPanel(), PlayerPage::Panel::SetList);
    page.panel()->rows().at(1)->click();
    QTRY_COMPARE(m_server->requestsTo(kInfoPath).size(), 2);
    page.qualityButton()->click();
    QCOMPARE(page.shownPanel(), PlayerPage::Panel::Quality);
    QAbstractButton *row1080 = nullptr;
    for (QAbstractButton *row : page.panel()->rows())
        row1080 = row->objectName() == QLatin1String("1080P") ? row : row1080;
    QVERIFY(row1080);
    row1080->click();
    const QImage drawn1080 = page.qualityButton()->grab().toImage();
    QVERIFY(drawn1080 != drawn720);
    QTRY_COMPARE(stage.web->calls("playUrl").size(), 2);
    // Every reply in, the held information included, and all that they started over.
    QTRY_COMPARE(Http::liveRequests(), 0);

    // One address for episode 2, in the viewer's quality, from its start.
    const auto addresses = m_server->requestsTo(kUrlPath);
    QCOMPARE(addresses.size(), 2);
    QCOMPARE(addresses.last().query.queryItemValue("set_index"), QStringLiteral("2"));
    QCOMPARE(addresses.last().query.queryItemValue("quality"), QStringLiteral("1080P"));
    const auto calls = stage.web->calls("playUrl");
    QCOMPARE(calls.size(), 2);
    QVERIFY(calls.last().argument.value("url").toString().contains("quality=1080p"));
    QCOMPARE(calls.last().argument.value("start_time").toDouble(), 0.0);
    const auto starts = reportsOf(*m_server, 1);
    QCOMPARE(starts.size(), 2);
    QCOMPARE(starts.last().value("setIndex"), QStringLiteral("2"));
    QCOMPARE(starts.last().value("resolution"), QStringLiteral("1080p"));
    // The button says the viewer's choice.
    QCOMPARE(page.currentQuality(), QStringLiteral("1080P"));
    QCOMPARE(page.qualityButton()->grab().toImage(), drawn1080);
}

void TestPlayerPage::episodeChangeSupersedesAPairUnderWay()
{
    // The first information reply is held; the viewer picks episode 2 meanwhile.
    const int held = 400;
    m_server->script(kInfoPath, answer(envelope(urlInfo()), held));
    m_server->script(kUrlPath, answer(envelope(directAddress("http://media.example/e.mp4"))));
    Stage stage(series(1, {1, 2, 3}));
    stage.web->state(0);
    stage.web->state(1);
    QTRY_COMPARE(m_server->requestsTo(kInfoPath).size(), 1);
    stage.page->setIndexChanged(stage.page->playerData().set_list.at(1));
    QTRY_COMPARE(stage.web->calls("playUrl").size(), 1);
    QTest::qWait(held + 200 * TestSupport::kSlowdown); // anything the first pair still starts

    const auto infos = m_server->requestsTo(kInfoPath);
    QCOMPARE(infos.size(), 2);
    QCOMPARE(infos.at(0).query.queryItemValue("set_id"), QStringLiteral("1"));
    QCOMPARE(infos.at(1).query.queryItemValue("set_id"), QStringLiteral("2"));
    // One address, for episode 2, in the quality its own information gave.
    const auto addresses = m_server->requestsTo(kUrlPath);
    QCOMPARE(addresses.size(), 1);
    QCOMPARE(addresses.first().query.queryItemValue("set_index"), QStringLiteral("2"));
    QCOMPARE(addresses.first().query.queryItemValue("quality"), QStringLiteral("720P"));
    QCOMPARE(stage.web->calls("playUrl").size(), 1);
    QTRY_COMPARE(reportedActions(*m_server), (QList<int>{1, 2}));
    QTest::qWait(100);
    QCOMPARE(reportedActions(*m_server), (QList<int>{1, 2}));
    QCOMPARE(m_server->requestsTo(kProgressPath).first().form().value("setIndex"), QStringLiteral("2"));
}

// The page tells of its clip a little behind it: an event of the clip before can come
// after the viewer chose another episode. It moves nothing of the new episode, which
// starts where its own progress says (none: 0). A quality choice leaves the clip playing
// until the new address comes, so its events still say where that one starts.
void TestPlayerPage::oldClipEventsAfterAChoice_data()
{
    QTest::addColumn<QString>("choice");   // "episode" or "quality", made in its panel
    QTest::addColumn<QString>("event");    // from the clip before: "action" or "action|event text"
    QTest::addColumn<double>("startTime"); // where the new address starts
    QTest::addColumn<QString>("setIndex"); // the episode it plays
    QTest::newRow("episode, time of the clip before")
        << "episode" << "timeupdate|" + fieldsText({{"currentTime", 4.4}}) << 0.0 << "2";
    QTest::newRow("episode, length of the clip before")
        << "episode" << "durationchange|" + fieldsText({{"duration", 1500}, {"currentTime", 3}}) << 0.0 << "2";
    QTest::newRow("episode, end of the clip before") << "episode" << "ended" << 0.0 << "2";
    QTest::newRow("quality, time of the clip playing on")
        << "quality" << "timeupdate|" + fieldsText({{"currentTime", 5.6}}) << 5.6 << "1";
}

void TestPlayerPage::oldClipEventsAfterAChoice()
{
    QFETCH(QString, choice);
    QFETCH(QString, event);
    QFETCH(double, startTime);
    QFETCH(QString, setIndex);
    m_server->script(kInfoPath, answer(envelope(urlInfo())));
    m_server->script(kUrlPath, answer(envelope(directAddress("http://media.example/e.mp4"))));
    Stage stage(series(1, {1, 2, 3}));
    PlayerPage &page = *stage.page;
    stage.playingAt(*m_server, 1500, 0);
    stage.web->post("timeupdate", fieldsText({{"currentTime", 3.2}}));

    // The choice, and the clip's event right after it, before any reply.
    QAbstractButton *row = nullptr;
    if (choice == "episode") {
        page.setListButton()->click();
        QCOMPARE(page.shownPanel(), PlayerPage::Panel::SetList);
        row = page.panel()->rows().at(1);
    } else {
        page.qualityButton()->click();
        QCOMPARE(page.shownPanel(), PlayerPage::Panel::Quality);
        for (QAbstractButton *candidate : page.panel()->rows())
            row = candidate->objectName() == QLatin1String("1080P") ? candidate : row;
    }
    QVERIFY(row);
    row->click();
    const qsizetype bar = event.indexOf(QLatin1Char('|'));
    if (bar < 0)
        stage.web->post(event);
    else
        stage.web->post(event.left(bar), event.mid(bar + 1));
    QTRY_COMPARE(stage.web->calls("playUrl").size(), 2);
    QTRY_COMPARE(Http::liveRequests(), 0);

    // What the page is told to play, and what the start report says.
    QCOMPARE(stage.web->calls("playUrl").size(), 2);
    QCOMPARE(stage.web->calls("playUrl").last().argument.value("start_time").toDouble(), startTime);
    const auto starts = reportsOf(*m_server, 1);
    QCOMPARE(starts.size(), 2);
    QCOMPARE(starts.last().value("setIndex"), setIndex);
    QCOMPARE(starts.last().value("curSec"), QString::number(qint64(startTime)));
    QVERIFY(!reportedActions(*m_server).contains(5)); // no episode ended
    QCOMPARE(page.playerData().set_index, setIndex.toLongLong());
    QCOMPARE(page.currentTime(), startTime);
    QCOMPARE(page.currentTimeLabel()->text(), PlayerRules::formatPlayTime(startTime));
}

void TestPlayerPage::viewerChoicesReachAReloadedPage_data()
{
    QTest::addColumn<QString>("reload"); // "quality", "episode" or "end"
    QTest::addColumn<bool>("mute");
    QTest::addColumn<QString>("speed");
    QTest::addColumn<QString>("created"); // how the page tells of its new player
    QTest::newRow("quality, muted at 1.5") << "quality" << true << "1.5" << "player_create_finish";
    QTest::newRow("episode, muted at 2") << "episode" << true << "2" << "player_create_finish";
    QTest::newRow("end into the next, at 0.75") << "end" << false << "0.75" << "player_create_finish";
    QTest::newRow("quality, muted, told only by playing") << "quality" << true << "1" << "playing";
    QTest::newRow("defaults send nothing") << "quality" << false << "1" << "player_create_finish";
}

void TestPlayerPage::viewerChoicesReachAReloadedPage()
{
    QFETCH(QString, reload);
    QFETCH(bool, mute);
    QFETCH(QString, speed);
    QFETCH(QString, created);
    m_server->script(kInfoPath, answer(envelope(urlInfo())));
    m_server->script(kUrlPath, answer(envelope(directAddress("http://media.example/e1.mp4"))));
    Stage stage(series(1, {1, 2, 3}));
    PlayerPage &page = *stage.page;
    stage.playingAt(*m_server, 1500, 300);
    const QImage soundDrawn = page.muteButton()->grab().toImage();

    // The viewer's choices, each answered by the page.
    if (mute) {
        page.muteButton()->click();
        stage.web->post("mute", fieldsText({{"is_mute", true}}));
    }
    if (speed != "1") {
        page.speedButton()->click();
        page.panel()->rows().at(PlayerRules::speeds().indexOf(speed))->click();
        stage.web->post("ratechange", fieldsText({{"playbackRate", speed.toDouble()}}));
    }
    const QImage muteDrawn = page.muteButton()->grab().toImage();
    QCOMPARE(muteDrawn == soundDrawn, !mute);

    // The page gets a new address: its new player starts with sound, at 1x.
    stage.web->scripts.clear();
    if (reload == "quality") {
        page.toggleQualityPanel();
        page.panel()->rows().at(1)->click();
    } else if (reload == "episode") {
        page.setIndexChanged(page.playerData().set_list.at(1));
    } else {
        stage.web->post("ended");
    }
    QTRY_COMPARE(stage.web->calls("playUrl").size(), 1);
    QTest::qWait(20);
    // Nothing before that player exists: the one before has gone, this one would start over.
    QVERIFY(stage.web->actions("mute").isEmpty());
    QVERIFY(stage.web->actions("speed_change").isEmpty());

    stage.web->post(created);
    const QList<QJsonValue> muteSent = mute ? QList<QJsonValue>{1} : QList<QJsonValue>{};
    const QList<QJsonValue> speedSent = speed != "1" ? QList<QJsonValue>{speed} : QList<QJsonValue>{};
    QCOMPARE(stage.web->actions("mute"), muteSent);
    QCOMPARE(stage.web->actions("speed_change"), speedSent);
    const qsizetype played = stage.web->scripts.indexOf(QRegularExpression("playUrl\\(.*"));
    QVERIFY(played >= 0);
    QCOMPARE(stage.web->scripts.indexOf(QRegularExpression("runAction\\(.*"), played + 1) > played,
             mute || speed != "1");
    // Once per player: its later events send nothing more.
    stage.web->post("playing");
    stage.web->post("player_create_finish");
    QCOMPARE(stage.web->actions("mute"), muteSent);
    QCOMPARE(stage.web->actions("speed_change"), speedSent);

    // The page's answers: the icons never left what it does.
    if (mute)
        stage.web->post("mute", fieldsText({{"is_mute", true}}));
    if (speed != "1")
        stage.web->post("ratechange", fieldsText({{"playbackRate", speed.toDouble()}}));
    QCOMPARE(page.isMute(), mute);
    QCOMPARE(page.currentSpeed(), speed);
    QCOMPARE(page.muteButton()->grab().toImage(), muteDrawn);
}

void TestPlayerPage::heartbeatFromReplies_data()
{
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("intervalMs");
    QTest::newRow("30") << QByteArray(R"({"code":1,"interval":30})") << 30000;
    QTest::newRow("7.5") << QByteArray(R"({"code":1,"interval":7.5})") << 7500;
    QTest::newRow("text") << QByteArray(R"({"code":1,"interval":"30"})") << 10000;
    QTest::newRow("missing, code not 1") << QByteArray(R"({"code":0})") << 10000;
    QTest::newRow("0") << QByteArray(R"({"code":1,"interval":0})") << 1000;
}

void TestPlayerPage::heartbeatFromReplies()
{
    QFETCH(QByteArray, reply);
    QFETCH(int, intervalMs);
    m_server->script(kInfoPath, answer(envelope(urlInfo())));
    m_server->script(kUrlPath, answer(envelope(directAddress("http://media.example/e1.mp4"))));
    m_server->script(kProgressPath, answer(reply));
    Stage stage(series());
    QCOMPARE(stage.page->heartbeatIntervalMs(), PlayerPage::kInitialHeartbeatMs);
    QVERIFY(stage.page->heartbeatActive());
    stage.loadAndPlay(*m_server);
    // Start report, then a heartbeat right after its reply, whose reply sets the period.
    QTRY_COMPARE(reportedActions(*m_server), (QList<int>{1, 2}));
    QTRY_COMPARE(stage.page->heartbeatIntervalMs(), intervalMs);
    QVERIFY(stage.page->heartbeatActive());
    if (intervalMs == 1000) {
        // Even the shortest period is a period: a few seconds bring a few beats, no flood.
        QTest::qWait(2500);
        const int beats = reportedActions(*m_server).size() - 2;
        QVERIFY2(beats >= 1 && beats <= 3, qPrintable(QString::number(beats)));
    }
    // A pause stops it.
    stage.web->post("pause");
    QTRY_VERIFY(!stage.page->heartbeatActive());
}

void TestPlayerPage::failedReportKeepsHeartbeat()
{
    m_server->script(kInfoPath, answer(envelope(urlInfo())));
    m_server->script(kUrlPath, answer(envelope(directAddress("http://media.example/e1.mp4"))));
    Stage stage(series());
    stage.loadAndPlay(*m_server);
    QTRY_COMPARE(stage.page->heartbeatIntervalMs(), 30000);
    m_server->script(kProgressPath, answer("{}", 0, 500));
    LogCapture log;
    stage.web->post("pause");
    QTRY_VERIFY(log.contains(QStringLiteral("savePlayData 请求失败!")));
    QVERIFY(stage.page->heartbeatActive());
    QCOMPARE(stage.page->heartbeatIntervalMs(), 30000);
}

void TestPlayerPage::signedOutReportIsSkipped()
{
    Consts::currentUser.reset();
    LogCapture log;
    Stage stage(series());
    stage.page->savePlayData(2);
    QTest::qWait(100);
    QVERIFY(m_server->requestsTo(kProgressPath).isEmpty());
    // The secret never shows in a line, and the signature only masked.
    signIn(true);
    stage.page->savePlayData(2);
    QTRY_COMPARE(m_server->requestsTo(kProgressPath).size(), 1);
    const QString sign = m_server->requestsTo(kProgressPath).first().form().value("sign");
    for (const QString &line : log.lines()) {
        QVERIFY2(!line.contains(ServiceSettings::current().progressSecret), qPrintable(line));
        QVERIFY2(!line.contains(sign), qPrintable(line));
    }
}

// ---- Controls, panels, episodes, closing ---------------------------------------------

void TestPlayerPage::controls()
{
    Stage stage(series());
    PlayerPage &page = *stage.page;
    // While the page's player is not there only the close group shows.
    QVERIFY(page.closeGroup()->isVisible());
    QVERIFY(!page.bottomRow()->isVisible());
    QVERIFY(!page.optionGroup()->isVisible());
    QVERIFY(page.cover()->isVisible());
    stage.web->post("player_create_finish");
    stage.web->post("durationchange", fieldsText({{"duration", 100}, {"currentTime", 10}}));
    QVERIFY(page.bottomRow()->isVisible());
    QVERIFY(!page.cover()->isVisible());

    stage.web->scripts.clear();
    page.backButton()->click();
    page.forwardButton()->click();
    page.playButton()->click();
    page.playButton()->click(); // isPlaying follows the page, not the button
    page.muteButton()->click();
    QCOMPARE(stage.web->actions("seek"), (QList<QJsonValue>{-5, 25}));
    QCOMPARE(stage.web->actions("play"), (QList<QJsonValue>{"", ""}));
    QCOMPARE(stage.web->actions("mute"), QList<QJsonValue>{1});
    stage.web->post("playing");
    stage.web->post("mute", fieldsText({{"is_mute", true}}));
    page.playButton()->click();
    page.muteButton()->click();
    QCOMPARE(stage.web->actions("pause"), QList<QJsonValue>{""});
    QCOMPARE(stage.web->actions("mute"), (QList<QJsonValue>{1, 0}));

    // The slider: a drag sends a seek per move, with tracking on throughout.
    stage.web->scripts.clear();
    SeekSlider *slider = page.slider();
    const QRectF track = slider->trackRect();
    const int y = slider->height() / 2;
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(int(track.left() + track.width() / 4), y));
    QVERIFY(page.isTracking());
    QTest::mouseMove(slider, QPoint(int(track.left() + track.width() / 2), y));
    QTest::mouseRelease(slider, Qt::LeftButton, {}, QPoint(int(track.left() + track.width() / 2), y));
    QVERIFY(!page.isTracking());
    const auto seeks = stage.web->actions("seek");
    QVERIFY2(seeks.size() >= 2, qPrintable(QString::number(seeks.size())));
    QVERIFY(qAbs(seeks.last().toDouble() - 50) < 2);

    // With a panel open, the bottom row is gated: a click there only closes the panel.
    page.speedButton()->click();
    QCOMPARE(page.shownPanel(), PlayerPage::Panel::Speed);
    QVERIFY(page.panelGate()->isVisible());
    stage.web->scripts.clear();
    page.togglePlay();
    page.seekForward();
    QVERIFY(stage.web->scripts.isEmpty());
    const QPoint onPlay = page.playButton()->mapTo(&page, page.playButton()->rect().center());
    QCOMPARE(page.childAt(onPlay), page.panelGate()); // a click there lands on the gate
    QTest::mouseClick(page.panelGate(), Qt::LeftButton, {}, page.panelGate()->mapFrom(&page, onPlay));
    QVERIFY(!page.anyPanelOpen());
    QVERIFY(stage.web->actions("pause").isEmpty());
    // Mute is not gated; the episodes button swaps panels.
    page.speedButton()->click();
    page.muteButton()->click();
    QCOMPARE(stage.web->actions("mute").size(), 1);
    page.setListButton()->click();
    QVERIFY(!page.showSpeedPanel());
    QCOMPARE(page.shownPanel(), PlayerPage::Panel::SetList);

    // The tap layer: closes panels when one is open, else toggles the controls.
    QTest::mouseClick(page.tapLayer(), Qt::LeftButton, {}, QPoint(640, 360));
    QVERIFY(!page.anyPanelOpen());
    QVERIFY(page.showController());
    QTest::mouseClick(page.tapLayer(), Qt::LeftButton, {}, QPoint(640, 360));
    QVERIFY(!page.showController());
    QVERIFY(!page.closeGroup()->isVisible());
    QTest::mouseClick(page.tapLayer(), Qt::LeftButton, {}, QPoint(640, 360));
    QVERIFY(page.closeGroup()->isVisible());
}

void TestPlayerPage::panelsAndEpisodeChange()
{
    m_server->script(kInfoPath, answer(envelope(urlInfo())));
    m_server->script(kUrlPath, answer(envelope(directAddress("http://media.example/e1.mp4"))));
    Stage stage(series(1, {1, 2, 3}));
    PlayerPage &page = *stage.page;

    // Precedence: speed (only once the player exists), episodes, quality (only with qualities).
    page.toggleQualityPanel();
    QCOMPARE(page.shownPanel(), PlayerPage::Panel::None);
    QCOMPARE(static_cast<TapLayer *>(page.tapLayer())->opacity(), 0.5); // dark, and it takes the taps
    page.closeAllPanels();
    page.toggleSpeedPanel();
    QCOMPARE(page.shownPanel(), PlayerPage::Panel::None);
    stage.web->post("player_create_finish");
    QCOMPARE(page.shownPanel(), PlayerPage::Panel::Speed);
    QVERIFY(page.panel());
    QCOMPARE(page.panel()->width(), PlayerPanel::kSpeedWidth);

    // Speed: the chosen row sends speed_change and closes the panel.
    page.panel()->rows().at(4)->click();
    QCOMPARE(page.currentSpeed(), QStringLiteral("1.5"));
    QVERIFY(!page.anyPanelOpen());
    QCOMPARE(stage.web->actions("speed_change"), QList<QJsonValue>{"1.5"});

    // Quality: after the addresses, choosing one asks for the address alone, from where it is.
    stage.loadAndPlay(*m_server);
    QTRY_COMPARE(stage.web->calls("playUrl").size(), 1);
    stage.web->post("durationchange", fieldsText({{"duration", 1500}, {"currentTime", 300}}));
    page.toggleQualityPanel();
    QCOMPARE(page.shownPanel(), PlayerPage::Panel::Quality);
    QCOMPARE(page.panel()->rows().size(), 3);
    page.panel()->rows().at(1)->click();
    QCOMPARE(page.currentQuality(), QStringLiteral("1080P"));
    QTRY_COMPARE(m_server->requestsTo(kUrlPath).size(), 2);
    QCOMPARE(m_server->requestsTo(kInfoPath).size(), 1);
    QCOMPARE(m_server->requestsTo(kUrlPath).last().query.queryItemValue("quality"), QStringLiteral("1080P"));
    QTRY_COMPARE(stage.web->calls("playUrl").size(), 2);
    QCOMPARE(stage.web->calls("playUrl").last().argument.value("start_time").toDouble(), 300.0);

    // Episodes: the grid marks the playing one; a choice switches without a report.
    page.toggleSetListPanel();
    QCOMPARE(page.panel()->width(), PlayerPanel::kSetListWidth);
    QCOMPARE(page.panel()->rows().size(), 3);
    // Members' episodes carry the mark, unless V lets everyone play.
    QCOMPARE(page.panel()->findChildren<RoundedCorners *>().size(), 1);
    Consts::V = true;
    page.toggleSetListPanel();
    page.toggleSetListPanel();
    QVERIFY(page.panel()->findChildren<RoundedCorners *>().isEmpty());
    Consts::V = false;
    const int reports = m_server->requestsTo(kProgressPath).size();
    stage.web->scripts.clear();
    page.panel()->rows().at(2)->click();
    QCOMPARE(page.playerData().set_index, qint64(3));
    QCOMPARE(page.currentTime(), 0.0);
    QVERIFY(!page.anyPanelOpen());
    QCOMPARE(stage.web->actions("destroy"), QList<QJsonValue>{0});
    QTRY_COMPARE(m_server->requestsTo(kInfoPath).size(), 2);
    QCOMPARE(m_server->requestsTo(kInfoPath).last().query.queryItemValue("set_id"), QStringLiteral("3"));
    QTRY_COMPARE(m_server->requestsTo(kUrlPath).size(), 3);
    QTRY_COMPARE(stage.web->calls("playUrl").size(), 1);
    QTest::qWait(100);
    QVERIFY(!reportedActions(*m_server).mid(reports).contains(5));
}

// A series of 5,000 episodes: the window keeps answering as the episodes panel opens on
// the playing one, as it is scrolled through, as V lifts the members' marks and as another
// episode is chosen (each a new panel). The panel builds the lines in and near sight only;
// wherever it is scrolled to, every cell in sight is drawn, the playing one with its mark.
void TestPlayerPage::longSeriesKeepsTheWindowAnswering()
{
    constexpr int kEpisodes = 5000;
    // The longest the window may stand still (no reply to read here): far more than building
    // what is in sight takes, far less than building a button for every episode did.
    constexpr qint64 kFreezeBoundMs = 1000 * TestSupport::kSlowdown;
    QList<qint64> indexes;
    for (int i = 1; i <= kEpisodes; ++i)
        indexes.append(i);
    Stage stage(series(3721, indexes));
    PlayerPage &page = *stage.page;
    // The cell of episode is in sight, wholly, and drawn with the playing mark or without.
    const auto drawnPlaying = [&page](qint64 episode, bool playing) {
        QAbstractButton *cell = page.panel()->rows().value(episode - 1);
        if (!cell || !cell->isVisible() || visibleArea(cell) != cell->rect())
            return false;
        // The middle of the cell, clear of the members' mark in its corner (a green too).
        const QImage shot = page.grab().toImage();
        const QRect middle = TestSupport::inWindow(cell).adjusted(16, 28, -16, -16);
        const QRect mark = TestSupport::inkBounds(shot, middle, [](const QColor &c) {
            return c.green() > 150 && c.red() < 90 && c.blue() < 80; // "#2FC122"
        });
        return mark.isEmpty() != playing;
    };

    TestSupport::Watchdog watchdog;
    page.toggleSetListPanel();
    QVERIFY(page.panel());
    LazyColumn *lines = page.panel()->episodeLines();
    QTRY_VERIFY(!TestSupport::itemsInSight(lines).isEmpty());
    QTRY_VERIFY(drawnPlaying(3721, true));
    QVERIFY(drawnPlaying(3722, false));
    QVERIFY2(TestSupport::blanksInSight(lines).isEmpty(), qPrintable(TestSupport::blanksInSight(lines)));
    QCOMPARE(lines->count(), kEpisodes / 5);
    QVERIFY2(lines->builtCount() < 40, qPrintable(QString::number(lines->builtCount())));

    QScrollBar *bar = page.panel()->scrollArea()->verticalScrollBar();
    for (const double along : {0.0, 1.0, 0.5}) {
        bar->setValue(qRound(bar->maximum() * along));
        QCoreApplication::processEvents();
        QVERIFY2(TestSupport::blanksInSight(lines).isEmpty(),
                 qPrintable(QString::number(along) + ": " + TestSupport::blanksInSight(lines)));
    }
    QVERIFY(page.panel()->findChildren<RoundedCorners *>().size() > 10); // members' marks

    // V: the panel drawn again, without marks, still on the playing episode.
    Consts::V = true;
    page.toggleSetListPanel();
    page.toggleSetListPanel();
    QTRY_VERIFY(drawnPlaying(3721, true));
    QVERIFY(page.panel()->findChildren<RoundedCorners *>().isEmpty());
    Consts::V = false;

    // Another episode chosen: the panel opened again stands on it.
    page.panel()->scrollArea()->verticalScrollBar()->setValue(0);
    QCoreApplication::processEvents();
    QAbstractButton *second = page.panel()->rows().at(1);
    QVERIFY(second && visibleArea(second) == second->rect());
    second->click();
    QCOMPARE(page.playerData().set_index, qint64(2));
    QVERIFY(!page.anyPanelOpen());
    page.toggleSetListPanel();
    QTRY_VERIFY(drawnPlaying(2, true));
    QVERIFY(drawnPlaying(1, false));
    QVERIFY2(watchdog.longestGapMs() < kFreezeBoundMs,
             qPrintable(QStringLiteral("the window stood still %1 ms").arg(watchdog.longestGapMs())));
}

void TestPlayerPage::endOfLastEpisodeCloses()
{
    Stage stage(series(3, {1, 2, 3}));
    stage.web->post("player_create_finish");
    stage.web->post("durationchange", fieldsText({{"duration", 100}, {"currentTime", 98}}));
    stage.web->post("ended");
    QVERIFY(stage.page->closed());
    QVERIFY(!stage.show);
    QTRY_COMPARE(reportedActions(*m_server), (QList<int>{5, 4}));
    // Both reports carry the position of the end, taken when each was started.
    QCOMPARE(m_server->requestsTo(kProgressPath).at(0).form().value("curSec"), QStringLiteral("98"));
    QCOMPARE(m_server->requestsTo(kProgressPath).at(0).form().value("setIndex"), QStringLiteral("3"));
}

void TestPlayerPage::closingAtAnyMoment_data()
{
    QTest::addColumn<QString>("moment");
    QTest::newRow("before the page loaded") << "load";
    QTest::newRow("during the information request") << "info";
    QTest::newRow("during the address request") << "url";
    QTest::newRow("during an episode change") << "episode";
    QTest::newRow("during a report") << "report";
}

void TestPlayerPage::closingAtAnyMoment()
{
    QFETCH(QString, moment);
    const int delay = 300;
    m_server->script(kInfoPath, answer(envelope(urlInfo()), moment == "info" || moment == "episode" ? delay : 0));
    m_server->script(kUrlPath, answer(envelope(directAddress("http://media.example/e1.mp4")), moment == "url" ? delay : 0));
    m_server->script(kProgressPath, answer(R"({"code":1,"interval":1})", moment == "report" ? delay : 0));
    auto stage = std::make_unique<Stage>(series());
    QPointer<PlayerPage> page = stage->page.get();
    if (moment != "load") {
        stage->web->post("player_create_finish");
        stage->web->post("durationchange", fieldsText({{"duration", 100}, {"currentTime", 41.7}}));
        stage->web->state(1);
    }
    if (moment == "episode")
        page->setIndexChanged(page->playerData().set_list.at(1));
    if (moment == "report")
        stage->web->post("pause");
    QTest::qWait(50);
    page->closeButton()->click();
    QVERIFY(!stage->show);
    stage.reset(); // the page goes while its requests are on their way
    QVERIFY(page.isNull());
    QTest::qWait(delay + 300);
    // The close report still went out, with the values of the moment of closing.
    QTRY_VERIFY(reportedActions(*m_server).contains(4));
    for (const DevServer::Request &request : m_server->requestsTo(kProgressPath)) {
        if (request.form().value("action") == "4") {
            QCOMPARE(request.form().value("curSec"), moment == "load" ? QStringLiteral("0")
                                                     : moment == "episode" ? QStringLiteral("0")
                                                                           : QStringLiteral("41"));
        }
    }
}

void TestPlayerPage::windowSizeAndLeaving()
{
    LogCapture log;
    auto stage = std::make_unique<Stage>(series());
    QVERIFY(Consts::pageShowing);
    stage->web->scripts.clear();
    Consts::screenWidth = 1600;
    Consts::screenHeight = 900;
    EventBus::post(QStringLiteral("window_size_changed"), QSizeF(1600, 900));
    EventBus::post(QStringLiteral("window_size_changed"), QStringLiteral("not a size"));
    QCOMPARE(log.lines().count(QStringLiteral("Player  onWindowSizeChange .... ")), 2);
    QCOMPARE(stage->web->actions("size_change"), (QList<QJsonValue>{QJsonObject{{"width", 1600}, {"height", 900}}}));
    QCOMPARE(*stage->web->size(), QSizeF(1600, 900));

    // Leaving: the page is told to stop, the handler goes, the flag drops.
    stage->show = false;
    stage->page->hide();
    QVERIFY(!Consts::pageShowing);
    QVERIFY(stage->web->handlerRemoved);
    QCOMPARE(stage->web->actions("destroy"), QList<QJsonValue>{""});
    EventBus::post(QStringLiteral("window_size_changed"), QSizeF(800, 600));
    QCOMPARE(log.lines().count(QStringLiteral("Player  onWindowSizeChange .... ")), 2);
}

void TestPlayerPage::pageShowingFollowsThePageOnScreen()
{
    // The detail page raises players over fake web pages; one is played again while the
    // one before still slides out.
    QList<QPointer<PlayerPage>> pages;
    DetailView::setPlayerPageFactory([&pages](const PlayerData &data, Binding<bool> show, QWidget *parent) -> QWidget * {
        auto *page = new PlayerPage(std::move(show), data, new FakeWebPlayer, parent);
        pages.append(page);
        return page;
    });
    const auto restore = qScopeGuard([] { DetailView::setPlayerPageFactory({}); });
    bool showDetail = true;
    QWidget window;
    window.resize(1280, 720);
    auto *detail = new DetailView(detailHandOff(DemoTitles::kSeries45, false), Binding<bool>::to(showDetail), &window);
    detail->resize(window.size());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(detail->detailItem().has_value(), 10000);
    QVERIFY(!Consts::pageShowing);

    detail->playSet(1);
    QCOMPARE(pages.size(), 1);
    QVERIFY(Consts::pageShowing);
    pages.at(0)->closeButton()->click();
    detail->playSet(1);
    QCOMPARE(pages.size(), 2);
    QTRY_VERIFY(pages.at(0).isNull()); // slid out and gone
    QVERIFY(pages.at(1)->isVisible());
    QVERIFY(Consts::pageShowing);

    pages.at(1)->closeButton()->click();
    QVERIFY(Consts::pageShowing); // still on screen while it slides out
    QTRY_VERIFY(pages.at(1).isNull());
    QVERIFY(!Consts::pageShowing);
}

// ---- What is drawn -------------------------------------------------------------------

void TestPlayerPage::drawnLayout()
{
    Consts::screenWidth = 1920;
    Consts::screenHeight = 1080;
    m_server->script(kInfoPath, answer(envelope(urlInfo())));
    m_server->script(kUrlPath, answer(envelope(directAddress("http://media.example/e1.mp4"))));
    Stage stage(series(2, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}), {1920, 1080});
    PlayerPage &page = *stage.page;

    // Loading: black everywhere but the close group in the top-leading corner.
    QImage loading = page.grab().toImage();
    QCOMPARE(loading.pixelColor(960, 300), QColor(Qt::black));
    QCOMPARE(TestSupport::inWindow(page.closeGroup()).topLeft(), QPoint(36, 36));
    const QRect closeInk = TestSupport::inkBounds(loading, TestSupport::inWindow(page.closeButton()), TestSupport::isWhite);
    QVERIFY(!closeInk.isEmpty());
    QVERIFY(!page.bottomRow()->isVisible());

    stage.loadAndPlay(*m_server);
    stage.web->post("player_create_finish");
    stage.web->post("durationchange", fieldsText({{"duration", 1500}, {"currentTime", 300}}));
    stage.web->post("playing");
    QImage playing = page.grab().toImage();
    playing.save(TestSupport::outputDir() + "/player-controls-1920x1080.png");
    const QRect row = TestSupport::inWindow(page.bottomRow());
    QCOMPARE(row.left(), 36);
    QCOMPARE(row.right(), 1920 - 36 - 1);
    QCOMPARE(row.bottom(), 1080 - 36 - 1);
    QCOMPARE(TestSupport::inWindow(page.optionGroup()).right(), 1920 - 36 - 1);
    // The bar's glass is lighter than the black picture, and the slider's fill is drawn
    // a fifth of the way along.
    const QColor glass = playing.pixelColor(row.left() + 30, row.center().y());
    QVERIFY(glass != QColor(Qt::black));
    const QRect slider = TestSupport::inWindow(page.slider());
    const QRect fill = TestSupport::inkBounds(playing, slider, TestSupport::isWhite);
    QVERIFY(!fill.isEmpty());
    QCOMPARE(page.currentTimeLabel()->text(), QStringLiteral("00:05:00"));
    QCOMPARE(page.durationLabel()->text(), QStringLiteral("00:25:00"));
    QVERIFY(!TestSupport::inkBounds(playing, TestSupport::inWindow(page.playButton()), TestSupport::isWhite).isEmpty());

    // Each panel: on the trailing side, 36 in, centred vertically, at its own width.
    struct Case
    {
        void (PlayerPage::*open)();
        int width;
        QString file;
    };
    const Case cases[] = {{&PlayerPage::toggleSpeedPanel, PlayerPanel::kSpeedWidth, "player-speed-panel.png"},
                          {&PlayerPage::toggleSetListPanel, PlayerPanel::kSetListWidth, "player-episodes-panel.png"},
                          {&PlayerPage::toggleQualityPanel, PlayerPanel::kQualityWidth, "player-quality-panel.png"}};
    for (const Case &c : cases) {
        (page.*c.open)();
        QVERIFY(page.panel());
        QCoreApplication::processEvents();
        const QRect panel = TestSupport::inWindow(page.panel());
        QCOMPARE(panel.width(), c.width);
        QCOMPARE(panel.right(), 1920 - 36 - 1);
        QVERIFY(qAbs(panel.center().y() - 540) <= 1);
        QImage shot = page.grab().toImage();
        shot.save(TestSupport::outputDir() + "/" + c.file);
        // The tap layer darkens the picture; the panel's rows are drawn in white or green.
        QVERIFY(!TestSupport::inkBounds(shot, panel, TestSupport::isWhite).isEmpty());
        (page.*c.open)();
        QVERIFY(!page.anyPanelOpen());
    }
}

void TestPlayerPage::drawnSliderFollowsPlayback()
{
    Stage stage(series(), {1920, 1080});
    PlayerPage &page = *stage.page;
    stage.web->post("player_create_finish");
    SeekSlider *slider = page.slider();
    const QRectF track = slider->trackRect().translated(TestSupport::inWindow(slider).topLeft());
    const int y = int(track.center().y());
    // The end of what is drawn light along the track: the fill, then the thumb, which reaches
    // 12 past the position (32 wide, its leading edge 20 before it).
    const auto lightEnd = [&](const QImage &shot) {
        int end = -1;
        for (int x = int(track.left()); x < int(track.right()); ++x) {
            if (shot.pixelColor(x, y).lightness() > 150)
                end = x;
        }
        return end;
    };
    struct Step
    {
        QString action;
        QJsonObject fields;
        double share; // of the length played
    };
    const Step steps[] = {{"durationchange", {{"duration", 1500}, {"currentTime", 300}}, 0.2},
                          {"timeupdate", {{"currentTime", 750}}, 0.5},
                          {"timeupdate", {{"currentTime", 1200}}, 0.8},
                          {"timeupdate", {{"currentTime", 150}}, 0.1}};
    for (const Step &step : steps) {
        stage.web->post(step.action, fieldsText(step.fields));
        const QImage shot = page.grab().toImage();
        const double position = track.left() + step.share * track.width();
        const int end = lightEnd(shot);
        QVERIFY2(qAbs(end - (position + 12)) <= 3, qPrintable(QStringLiteral("%1 drawn to %2, position %3")
                                                                   .arg(step.action)
                                                                   .arg(end)
                                                                   .arg(position)));
        // The fill itself, well before the thumb, and the bare track well after it.
        QVERIFY(shot.pixelColor(int(track.left() + (position - 24 - track.left()) / 2), y).lightness() > 150);
        if (position + 40 < track.right())
            QVERIFY(shot.pixelColor(int(position + 40), y).lightness() < 120);
    }
}

QTEST_MAIN(TestPlayerPage)
#include "tst_playerpage.moc"
