// PlayerPage: play-progress reports and their heartbeat.
#include "player/PlayerPage.h"

#include "app/Consts.h"
#include "app/DictExt.h"
#include "app/Log.h"
#include "app/ServiceSettings.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "player/PlayerRules.h"

#include <QCoreApplication>
#include <cmath>

namespace {
// Builds the one-line log description of the play data. The episode list is reduced to its index
// numbers, so indexes 1, 2 and 3 print as [1, 2, 3].
QString playerDataText(const PlayerData &data)
{
    QStringList episodes;
    for (const SetList &entry : data.set_list)
        episodes.append(QString::number(entry.index));
    return QStringLiteral("PlayerData(movie_id: %1, set_index: %2, cur_sec: %3, title: %4, type: %5, is_toplam: %6, "
                          "can_search: %7, set_list: [%8], duration: %9)")
        .arg(data.movie_id)
        .arg(data.set_index)
        .arg(data.cur_sec)
        .arg(data.title)
        .arg(data.type)
        .arg(data.is_toplam ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(data.can_search ? QStringLiteral("true") : QStringLiteral("false"))
        .arg(episodes.join(QStringLiteral(", ")))
        .arg(data.duration);
}

// The signed parameters as they may be logged: the signature masked.
QString paramsText(const SignParams &params)
{
    QStringList pairs;
    for (auto it = params.begin(); it != params.end(); ++it) {
        const QString value = it.value().toString();
        pairs.append(it.key() + QLatin1Char('=') + (it.key() == QLatin1String("sign") ? maskSecret(value) : value));
    }
    return QLatin1Char('[') + pairs.join(QStringLiteral(", ")) + QLatin1Char(']');
}

// Read from the current service settings on every report, not kept between reports.
QString progressAddress()
{
    return ServiceSettings::current().progressBase + QStringLiteral("/api/v1/playing/");
}
} // namespace

// Sends one progress report for the current movie and episode, tagged with action. The reply goes
// to afterReport: an action 1 reply leads to an action 2 report, and an action 2 reply sets the
// heartbeat timer.
void PlayerPage::savePlayData(int action)
{
    logLine(playerDataText(m_playerData));
    logLine(QStringLiteral("savePlayData ..."));
    // Signed out while the page was open (a 401 elsewhere): a report without a user
    // means nothing to the service.
    if (!Consts::currentUser) {
        logLine(QStringLiteral("savePlayData 未登录, 跳过"));
        return;
    }
    SignParams params;
    params.insert(QStringLiteral("terminal"), qint64(4));
    params.insert(QStringLiteral("movieId"), m_playerData.movie_id);
    params.insert(QStringLiteral("setIndex"), m_playerData.set_index);
    // The position goes in whole seconds, cut toward zero, so 75.9 becomes 75. A NaN or infinite
    // time goes as 0.
    params.insert(QStringLiteral("curSec"), std::isfinite(m_currentTime) ? qint64(std::trunc(m_currentTime)) : qint64(0));
    params.insert(QStringLiteral("action"), qint64(action));
    params.insert(QStringLiteral("userId"), Consts::currentUser->id);
    params.insert(QStringLiteral("movieType"), m_playerData.type);
    params.insert(QStringLiteral("duration"), m_playerData.duration);
    params.insert(QStringLiteral("resolution"), m_currentQuality.toLower());
    // Everything logged from here on is the signed set, with the sign value masked by paramsText.
    const SignParams signedParams = signPlayingParams(params);
    logLine(paramsText(signedParams));

    Http::Params form;
    for (auto it = signedParams.begin(); it != signedParams.end(); ++it)
        form.append({it.key(), it.value()});
    // The application carries the request, so the report of a closing page still goes
    // out; what its reply does reaches the page only while it is there.
    QPointer<PlayerPage> self(this);
    // A failed request only logs. afterReport does not run for it, so the heartbeat timer is
    // neither started nor stopped.
    Http::post(progressAddress(), form, QCoreApplication::instance(), [self, action](const std::optional<QJsonObject> &reply) {
        if (!reply) {
            logLine(QStringLiteral("savePlayData 请求失败!"));
            return;
        }
        logLine(QStringLiteral("====== savePlayData:") + QString::number(action) + QStringLiteral(" ======="));
        logLine(dictToJsonText(*reply));
        if (self)
            self->afterReport(action, *reply);
    });
}

// Picks the next step from the action that was reported. The reply's content matters only for the
// heartbeat period.
void PlayerPage::afterReport(int action, const QJsonObject &reply)
{
    switch (action) {
    case 3:
    case 4:
    case 5:
        // Actions 3 to 5 stop the heartbeat timer.
        stopRecentTimer();
        break;
    case 2: {
        if (m_closed)
            return;
        // Each action 2 reply restarts the timer with its own period. An interval of 7.5 gives
        // 7500 ms, a missing one gives 10 s, and anything under 1 s is raised to 1 s.
        const double period = PlayerRules::heartbeatPeriod(reply);
        logLine(QStringLiteral("Interval : ") + PlayerRules::periodText(period));
        m_recentTimer.start(PlayerRules::periodMs(period));
        break;
    }
    case 1:
        // The start report's reply is followed at once by the first heartbeat report. A closed
        // page sends none.
        if (!m_closed)
            savePlayData(2);
        break;
    default:
        break;
    }
}

void PlayerPage::onRecentTimer()
{
    // A timeout that was already queued when the page closed sends nothing.
    if (m_closed)
        return;
    logLine(QStringLiteral("=== Recent Timer ======"));
    savePlayData(2);
}

void PlayerPage::stopRecentTimer()
{
    m_recentTimer.stop();
}
