// PlayerPage: the control bar's operations, the slider and closing.
#include "player/PlayerPage.h"

#include "web/WebPlayerBridge.h"
#include "widgets/SeekSlider.h"

#include <cmath>

void PlayerPage::closePlayer()
{
    if (m_closed)
        return;
    // The report carries the values of this moment; the page does not wait for it.
    savePlayData(4);
    m_closed = true;
    stopRecentTimer();
    // The web engine keeps the last picture buffers of a view it tears down, a window's
    // worth each time; shrunk to a point while the page slides out, it keeps only that.
    layoutLayers();
    m_show.set(false);
}

void PlayerPage::closeAllPanels()
{
    if (m_showSpeedPanel)
        m_showSpeedPanel = false;
    if (m_showQualityPanel)
        m_showQualityPanel = false;
    if (m_showSetListPanel)
        m_showSetListPanel = false;
    applyState();
}

void PlayerPage::updateSlider()
{
    if (m_isTracking || m_duration == m_currentTime || m_currentTime > m_duration)
        return;
    const double v = 100 / m_duration * m_currentTime;
    if (!std::isfinite(v))
        return;
    m_sliderVal = v;
    m_slider->update();
}

void PlayerPage::seekBackward()
{
    if (anyPanelOpen())
        return;
    m_web->runAction(QStringLiteral("seek"), m_currentTime - 15);
}

void PlayerPage::seekForward()
{
    if (anyPanelOpen())
        return;
    m_web->runAction(QStringLiteral("seek"), m_currentTime + 15);
}

void PlayerPage::togglePlay()
{
    if (anyPanelOpen())
        return;
    m_web->runAction(m_isPlaying ? QStringLiteral("pause") : QStringLiteral("play"), QString());
}

void PlayerPage::toggleMute()
{
    m_web->runAction(QStringLiteral("mute"), m_isMute ? 0 : 1);
}

void PlayerPage::reapplyViewerChoices()
{
    // Each address the page is handed starts a new player of its own, with sound and at
    // 1x: the viewer's mute and speed go over to it, and the page's answers ("mute",
    // "ratechange") keep the icons true to what it does.
    m_choicesToReapply = false;
    if (m_isMute)
        m_web->runAction(QStringLiteral("mute"), 1);
    if (m_currentSpeed != QLatin1String("1"))
        m_web->runAction(QStringLiteral("speed_change"), m_currentSpeed);
}

void PlayerPage::togglePanel(bool &flag)
{
    // Opening one panel closes the others; its own button closes it again.
    if (!flag)
        closeAllPanels();
    flag = !flag;
    applyState();
}

void PlayerPage::toggleSetListPanel()
{
    togglePanel(m_showSetListPanel);
}

void PlayerPage::toggleSpeedPanel()
{
    togglePanel(m_showSpeedPanel);
}

void PlayerPage::toggleQualityPanel()
{
    togglePanel(m_showQualityPanel);
}

void PlayerPage::seekToSlider()
{
    const double x = m_duration / 100 * m_sliderVal;
    if (std::isnan(x))
        return;
    m_web->runAction(QStringLiteral("seek"), x);
}

void PlayerPage::setSliderVal(double value)
{
    m_sliderVal = value;
    seekToSlider();
    applyState();
}

void PlayerPage::setTracking(bool tracking)
{
    m_isTracking = tracking;
}

void PlayerPage::tapBackground()
{
    if (anyPanelOpen())
        closeAllPanels();
    else
        m_showController = !m_showController;
    applyState();
}
