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

void PlayerPage::selectQuality(const Current &quality)
{
    m_currentQuality = quality.quality;
    closeAllPanels();
    getUrl();
}

void PlayerPage::setIndexChanged(const SetList &entry)
{
    logLine(QStringLiteral("[setIndexChanged] : ") + QString::number(entry.index));
    m_playerData.set_index = entry.index;
    closeAllPanels();
    m_web->runAction(QStringLiteral("destroy"), 0);
    m_currentTime = 0;
    updateSlider();
    // Replies still on their way for the episode before belong to nobody now.
    ++m_episodeGeneration;
    startAddressPair(false);
    applyState();
}

void PlayerPage::onEnd()
{
    // Once per episode: the last "timeupdate" and "ended" both say it.
    if (m_endHandled || m_closed)
        return;
    m_endHandled = true;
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
