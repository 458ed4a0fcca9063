// PlayerPage: panel choices, the switch to another episode and the end of an episode.
#include "player/PlayerPage.h"

#include "app/Log.h"
#include "player/PlayerRules.h"
#include "web/WebPlayerBridge.h"

void PlayerPage::selectSpeed(const QString &speed)
{
    m_currentSpeed = speed;
    m_showSpeedPanel = false;
    applyState();
    m_web->runAction(QStringLiteral("speed_change"), m_currentSpeed);
}

void PlayerPage::choose(bool episode)
{
    ++m_choice.latest;
    if (episode)
        m_choice.episode = m_choice.latest;
}

void PlayerPage::selectQuality(const Current &quality)
{
    // The clip plays on until the new address comes: its position is where that starts.
    choose(false);
    m_currentQuality = quality.quality;
    closeAllPanels();
    getUrl();
}

void PlayerPage::setIndexChanged(const SetList &entry)
{
    logLine(QStringLiteral("[setIndexChanged] : ") + QString::number(entry.index));
    m_playerData.set_index = entry.index;
    // From here the page's clip, and the replies still on their way, belong to the
    // episode before.
    choose(true);
    closeAllPanels();
    m_web->runAction(QStringLiteral("destroy"), 0);
    m_currentTime = 0;
    updateSlider();
    startAddressPair(false);
    applyState();
}

void PlayerPage::onEnd()
{
    // The last "timeupdate" and "ended" both say it: the first closes the page or chooses
    // the next episode, and either way the clip's later events are dropped.
    if (m_closed)
        return;
    logLine(QStringLiteral("onEnd !"));
    // Captured now: the report is about the episode that ended.
    savePlayData(5);
    m_web->runAction(QStringLiteral("destroy"), 0);
    if (m_playerData.type > 1) {
        if (const auto next = PlayerRules::nextEpisode(m_playerData.set_list, m_playerData.set_index)) {
            setIndexChanged(*next);
            return;
        }
    }
    closePlayer();
}
