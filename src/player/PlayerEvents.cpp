// PlayerPage: the web player page's messages and the web view's load states.
#include "player/PlayerPage.h"

#include "app/Log.h"
#include "player/PlayerRules.h"

void PlayerPage::onPlayerEvent(const QJsonObject &message)
{
    // A closed page is on its way out: nothing the page still says starts anything.
    if (m_closed)
        return;
    // The clip of the episode left may still speak before it has stopped: its position,
    // length or end are not the new episode's.
    if (m_pageEpisode != m_choice.episode)
        return;
    const QJsonValue actionValue = message.value(QStringLiteral("action"));
    const QString action = actionValue.isString() ? actionValue.toString() : QString();
    if (action.isEmpty())
        return;
    const auto fields = [&message] { return PlayerRules::eventFields(message); };

    if (action == QLatin1String("player_create_finish")) {
        m_webLoading = false;
        if (m_choicesToReapply)
            reapplyViewerChoices();
    } else if (action == QLatin1String("durationchange")) {
        const auto f = fields();
        if (!f)
            return;
        const double d = PlayerRules::numberField(*f, QStringLiteral("duration"), 0);
        const double c = PlayerRules::numberField(*f, QStringLiteral("currentTime"), 0);
        if (d > 0 && c < d) {
            m_duration = d;
            m_currentTime = c;
        } else {
            m_duration = 0;
            m_currentTime = 0;
        }
        updateSlider();
    } else if (action == QLatin1String("ended")) {
        onEnd();
        m_currentTime = 0;
        updateSlider();
    } else if (action == QLatin1String("timeupdate")) {
        const auto f = fields();
        if (!f || m_isTracking)
            return;
        m_currentTime = PlayerRules::numberField(*f, QStringLiteral("currentTime"), 0);
        // No length yet means no end yet: a position before the first valid
        // "durationchange" must not end the episode.
        if (m_duration > 0 && m_currentTime + 1 >= m_duration) {
            onEnd();
            m_currentTime = 0;
        }
        updateSlider();
    } else if (action == QLatin1String("playing")) {
        // Also here, for a player whose creation the page did not report.
        if (m_choicesToReapply)
            reapplyViewerChoices();
        m_isPlaying = true;
        m_playerLoading = false;
        if (m_playerPaused) {
            m_playerPaused = false;
            savePlayData(2);
        }
    } else if (action == QLatin1String("waiting")) {
        m_isPlaying = false;
        m_playerLoading = true;
    } else if (action == QLatin1String("pause")) {
        m_playerPaused = true;
        savePlayData(3);
        m_isPlaying = false;
    } else if (action == QLatin1String("seeking")) {
        m_playerLoading = true;
        m_isPlaying = false;
        m_isTracking = true;
    } else if (action == QLatin1String("seeked")) {
        m_playerLoading = false;
        // A seek leaves the picture as it was: paused stays paused, and the button must
        // offer to play it.
        m_isPlaying = !m_playerPaused;
        m_isTracking = false;
    } else if (action == QLatin1String("mute")) {
        const auto f = fields();
        if (!f)
            return;
        m_isMute = PlayerRules::flagField(*f, QStringLiteral("is_mute"));
    } else if (action == QLatin1String("ratechange")) {
        const auto f = fields();
        if (!f)
            return;
        m_currentSpeed = PlayerRules::speedText(PlayerRules::numberField(*f, QStringLiteral("playbackRate"), 1.0));
    } else {
        return;
    }
    if (!m_closed)
        applyState();
}

void PlayerPage::onWebLoadState(int state)
{
    if (m_closed)
        return;
    switch (state) {
    case 0:
        m_webLoading = true;
        logLine(QStringLiteral("Web[开始加载...]"));
        applyState();
        break;
    case 1:
        logLine(QStringLiteral("Web[加载成功.]"));
        startAddressPair(true);
        break;
    case 2:
        logLine(QStringLiteral("Web[加载失败!]"));
        break;
    default:
        break;
    }
}
