// The web player page's messages into the player's state, without Chromium: a fake page
// posts what the input says to a player page on screen, and the page must keep a sane
// state, send the page only well-formed script calls, and start nothing once closed.
//
// Input: lines. "{...}" or "[...]" is a whole message body as the page would post it
// (anything that does not parse is posted as a bare text); "#<digit>" a load state;
// "!<name>" a viewer's action (close, play, mute, back, forward, tap, track, speed,
// episodes, quality); any other line is "<action>\t<event text>" (no tab: no event).
#include "FuzzSupport.h"

#include "app/Binding.h"
#include "app/Consts.h"
#include "models/UserModels.h"
#include "player/PlayerPage.h"
#include "support/FakeWebPlayer.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLabel>
#include <QRegularExpression>
#include <cmath>
#include <memory>

namespace {

using TestSupport::FakeWebPlayer;

DevServer *g_server = nullptr;

QByteArray envelope(const QJsonValue &data, int code)
{
    return QJsonDocument(QJsonObject{{"code", code}, {"msg", "ok"}, {"data", data}, {"isJiami", 0}}).toJson();
}

PlayerData series()
{
    PlayerData data;
    data.movie_id = 4107;
    data.set_index = 1;
    data.title = QStringLiteral("قەشقەر ھېكايىسى");
    data.type = 2;
    data.duration = 1500;
    for (qint64 index : {1, 2, 3}) {
        SetList entry;
        entry.index = index;
        data.set_list.append(entry);
    }
    return data;
}

void viewerAction(PlayerPage &page, const QByteArray &name)
{
    if (name == "close")
        page.closePlayer();
    else if (name == "play")
        page.togglePlay();
    else if (name == "mute")
        page.toggleMute();
    else if (name == "back")
        page.seekBackward();
    else if (name == "forward")
        page.seekForward();
    else if (name == "tap")
        page.tapBackground();
    else if (name == "track")
        page.setTracking(!page.isTracking());
    else if (name == "speed")
        page.toggleSpeedPanel();
    else if (name == "episodes")
        page.toggleSetListPanel();
    else if (name == "quality")
        page.toggleQualityPanel();
}

void deliver(FakeWebPlayer &web, PlayerPage &page, const QByteArray &line)
{
    if (line.startsWith('{') || line.startsWith('[')) {
        QJsonParseError error{};
        const QJsonDocument document = QJsonDocument::fromJson(line, &error);
        if (error.error != QJsonParseError::NoError)
            web.postBody(QString::fromUtf8(line));
        else if (document.isObject())
            web.postBody(document.object());
        else
            web.postBody(document.array());
    } else if (line.size() == 2 && line.at(0) == '#') {
        web.state(line.at(1) - '0');
    } else if (line.startsWith('!')) {
        viewerAction(page, line.mid(1));
    } else {
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            web.post(QString::fromUtf8(line));
        else
            web.post(QString::fromUtf8(line.left(tab)), QString::fromUtf8(line.mid(tab + 1)));
    }
}

void checkState(const FakeWebPlayer &web, const PlayerPage &page, qsizetype *scriptsChecked)
{
    // Every script the page was sent is one call with one JSON text for its argument.
    for (; *scriptsChecked < web.scripts.size(); ++*scriptsChecked)
        FUZZ_CHECK(FakeWebPlayer::parse(web.scripts.at(*scriptsChecked)).has_value());
    FUZZ_CHECK(std::isfinite(page.duration()) && page.duration() >= 0);
    FUZZ_CHECK(std::isfinite(page.currentTime()));
    FUZZ_CHECK(std::isfinite(page.sliderVal()));
    static const QRegularExpression time(QStringLiteral("^(\\d{2,}:)?\\d{2}:\\d{2}$"));
    FUZZ_CHECK(time.match(page.currentTimeLabel()->text()).hasMatch());
    FUZZ_CHECK(time.match(page.durationLabel()->text()).hasMatch());
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::prepareProcess();
    new QApplication(FuzzSupport::appArgc(), FuzzSupport::appArgv()); // lives as long as the process
    TestSupport::resetAppState();
    g_server = TestSupport::startFakeService().release();
    // Nothing plays and progress replies keep the heartbeat slow: the page's own
    // messages are what drive it.
    const QByteArray json = "application/json; charset=utf-8";
    g_server->script(QStringLiteral("/tvapi/MovieController/getUrlInfoV2"),
                     DevServer::Answer{200, envelope(QJsonValue(), 0), json, 0});
    g_server->script(QStringLiteral("/api/MovieController/getUrlV2"),
                     DevServer::Answer{200, envelope(QJsonValue(), 0), json, 0});
    g_server->script(QStringLiteral("/api/v1/playing/"),
                     DevServer::Answer{200, R"({"code":1,"msg":"ok","interval":30})", json, 0});
    Consts::screenWidth = 1280;
    Consts::screenHeight = 720;
    auto user = std::make_shared<UserData>();
    user->id = 880012;
    user->isVip = true;
    Consts::currentUser = user;
    Consts::token = QStringLiteral("fuzz-token-1234");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Long inputs only repeat what short ones reach, at a far higher cost per run.
    if (size > 4096)
        return 0;
    bool show = true;
    auto *web = new FakeWebPlayer;
    auto page = std::make_unique<PlayerPage>(Binding<bool>::to(show), series(), web);
    // Shown as far as the page can tell, but never painted: the state and the labels' text
    // are what is checked, and painting a window would cost most of each run.
    page->setAttribute(Qt::WA_DontShowOnScreen);
    page->resize(1280, 720);
    page->setUpdatesEnabled(false);
    page->show();
    QCoreApplication::processEvents();

    std::optional<qsizetype> scriptsAtClose;
    qsizetype scriptsChecked = 0;
    const QList<QByteArray> lines = FuzzSupport::bytes(data, size).split('\n');
    for (const QByteArray &line : lines) {
        // A closed page takes no viewer actions (its controls are gone), only what the
        // page still posts.
        if (page->closed() && line.startsWith('!'))
            continue;
        deliver(*web, *page, line);
        if (page->closed() && !scriptsAtClose)
            scriptsAtClose = web->scripts.size();
        checkState(*web, *page, &scriptsChecked);
    }
    QCoreApplication::processEvents();
    checkState(*web, *page, &scriptsChecked);
    // Nothing the page says after closing starts anything.
    if (scriptsAtClose)
        FUZZ_CHECK(web->scripts.size() == *scriptsAtClose);
    page.reset();
    QCoreApplication::processEvents();
    // What the run left behind goes now, not at some later turn of an event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    g_server->clearRequests();
    return 0;
}
