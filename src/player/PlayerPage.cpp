/*
 * Builds and runs the player page, with a web view at the bottom and the widgets that float over
 * it. Playback state lives in member flags that the control, episode and event handlers change.
 * Each change ends in applyState, which shows and hides the layers, updates symbols and labels,
 * rebuilds the open panel through refreshPanel when needed, and restores the stacking order. The
 * page appears and leaves through its show and hide events. Appearing loads the web player address
 * one event loop turn later, listens for window size changes and starts the heartbeat timer.
 * Leaving tears down the web player and drops that listener.
 */
#include "player/PlayerPage.h"

#include "app/Consts.h"
#include "app/Log.h"
#include "player/GlassBox.h"
#include "player/PlayerPanel.h"
#include "player/PlayerRules.h"
#include "player/TapLayer.h"
#include "web/WebModule.h"
#include "web/WebPlayerBridge.h"
#include "widgets/BusyIndicator.h"
#include "widgets/Fonts.h"
#include "widgets/PlainLabel.h"
#include "widgets/PlaintButton.h"
#include "widgets/SeekSlider.h"
#include "widgets/SymbolView.h"

#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPainter>
#include <QShowEvent>
#include <QSizeF>

namespace {
// Serves as both the symbol buttons' circle padding and the margins of the three control groups.
constexpr int kDefaultPadding = 16;
constexpr int kSpinnerSide = 100;

// A system symbol button: the symbol in white with the default padding round it.
PlaintButton *symbolButton(const QString &symbol, qreal size, SymbolView **view = nullptr)
{
    auto *symbolView = new SymbolView(symbol, size, Qt::white);
    symbolView->setCircle(Qt::transparent, kDefaultPadding);
    if (view)
        *view = symbolView;
    auto *button = new PlaintButton(symbolView);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// A fixed-width spacer one pixel high, used between buttons in a row layout.
QWidget *gap(int width)
{
    auto *space = new QWidget;
    space->setFixedSize(width, 1);
    return space;
}
} // namespace

// Uses the bridge from WebModule::newPlayer. The other constructor takes any bridge as given.
PlayerPage::PlayerPage(Binding<bool> show, const PlayerData &playerData, QWidget *parent)
    : PlayerPage(std::move(show), playerData, WebModule::newPlayer(), parent)
{
}

PlayerPage::PlayerPage(Binding<bool> show, const PlayerData &playerData, WebPlayerBridge *web, QWidget *parent)
    : QWidget(parent), m_show(std::move(show)), m_playerData(playerData), m_web(web)
{
    // The page becomes the bridge's parent, but the destructor deletes the bridge itself before
    // the children go.
    m_web->setParent(this);
    m_recentTimer.setTimerType(Qt::PreciseTimer);
    m_recentTimer.setInterval(kInitialHeartbeatMs);
    // The heartbeat only ticks between appear, which starts it, and a stop. The interval starts at
    // kInitialHeartbeatMs.
    connect(&m_recentTimer, &QTimer::timeout, this, [this] { onRecentTimer(); });
    connect(m_web, &WebPlayerBridge::loadState, this, [this](int state) { onWebLoadState(state); });
    connect(m_web, &WebPlayerBridge::pageMessage, this, [this](const QJsonObject &message) { onPlayerEvent(message); });
    // applyState dereferences every layer, label and symbol, so all of them must be built first.
    buildLayers();
    applyState();
}

PlayerPage::~PlayerPage()
{
    // Runs the leave steps for a page destroyed while still showing. It does nothing for a page
    // that never appeared or has already left.
    leave();
    m_recentTimer.stop();
    // The web engine's objects go first, while everything their signals could reach is
    // still whole.
    disconnect(m_web, nullptr, this, nullptr);
    delete m_web;
    m_web = nullptr;
}

QString PlayerPage::webPlayerAddress()
{
    return Consts::fullUrl(QStringLiteral("/static_/html/volcPlay.html"));
}

bool PlayerPage::anyPanelOpen() const
{
    return m_showSpeedPanel || m_showQualityPanel || m_showSetListPanel;
}

// An open flag alone does not show a panel. Speed waits until the web page has loaded, quality
// needs the address info, and the episodes panel has no condition. Speed is checked first, then
// the episodes panel, then quality.
PlayerPage::Panel PlayerPage::shownPanel() const
{
    if (m_showSpeedPanel && !m_webLoading)
        return Panel::Speed;
    if (m_showSetListPanel)
        return Panel::SetList;
    if (m_showQualityPanel && m_urlInfoData)
        return Panel::Quality;
    return Panel::None;
}

// ---- Appearing and leaving ----------------------------------------------------------

void PlayerPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only a show that Qt or the program requests counts, not one from the system. m_appeared
    // keeps appear to one run per page.
    if (!event->spontaneous() && !m_appeared)
        appear();
}

void PlayerPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Leaving is the page going (the detail page hides it once it closed), not the window
    // being minimised.
    if (!event->spontaneous() && m_appeared && !m_show.get())
        leave();
}

void PlayerPage::appear()
{
    m_appeared = true;
    Consts::setPageShowing(this, true);
    // The load waits one event loop turn. If the page has left in the meantime, nothing is loaded.
    QTimer::singleShot(0, this, [this] {
        if (!m_left)
            m_web->load(webPlayerAddress());
    });
    // m_eventTarget is the key leave uses to unregister this listener.
    EventBus::on(&m_eventTarget, QStringLiteral("window_size_changed"),
                 [this](const QVariant &value) { onWindowSizeChange(value); });
    m_recentTimer.start();
    // Hands the page's current size to the web player at once, before any window size event
    // arrives.
    m_web->sizeChange(width(), height());
}

void PlayerPage::leave()
{
    // Runs at most once, and only after appear. Both hideEvent and the destructor call it.
    if (!m_appeared || m_left)
        return;
    m_left = true;
    m_web->destroy();
    EventBus::unregister(&m_eventTarget, QStringLiteral("window_size_changed"));
    Consts::setPageShowing(this, false);
}

void PlayerPage::onWindowSizeChange(const QVariant &value)
{
    logLine(QStringLiteral("Player  onWindowSizeChange .... "));
    QSizeF size;
    // Only a QSizeF or a QSize is used. Any other value is ignored, and the web player keeps its
    // old size.
    if (value.userType() == QMetaType::QSizeF)
        size = value.toSizeF();
    else if (value.userType() == QMetaType::QSize)
        size = QSizeF(value.toSize());
    else
        return;
    m_web->sizeChange(size.width(), size.height());
    // The episodes panel is at most half the window's height: made again for the new one.
    if (m_panelKind == Panel::SetList) {
        // Resetting the kind forces refreshPanel to rebuild, because the key it compares holds no
        // height. The height limit is fixed when the panel is built.
        m_panelKind = Panel::None;
        refreshPanel();
    }
}

// ---- The display --------------------------------------------------------------------

void PlayerPage::buildLayers()
{
    // paintEvent fills the whole rect with black, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without a view of its own, the page still builds every other layer over its black
    // background.
    if (QWidget *view = m_web->view()) {
        view->setParent(this);
        view->show();
    }
    // A black sheet over the web view, shown by applyState only while the web page loads.
    m_cover = new QWidget(this);
    m_cover->setObjectName(QStringLiteral("playerCover"));
    m_cover->setAutoFillBackground(true);
    QPalette palette = m_cover->palette();
    palette.setColor(QPalette::Window, Qt::black);
    m_cover->setPalette(palette);

    // Covers the whole page below the controls. A tap closes any open panel, or else toggles the
    // controls.
    m_tapLayer = new TapLayer(this);
    connect(m_tapLayer, &TapLayer::tapped, this, [this] { tapBackground(); });
    buildControls();
    m_spinner = new BusyIndicator(this);
    // Lets clicks through to the layers below, so the spinner never blocks a tap.
    m_spinner->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlayerPage::buildControls()
{
    // The close group: close button and title.
    m_closeGroup = new GlassBox(28, this);
    auto *closeLayout = new QHBoxLayout(m_closeGroup);
    closeLayout->setContentsMargins(kDefaultPadding, kDefaultPadding, kDefaultPadding, kDefaultPadding);
    m_closeButton = symbolButton(QStringLiteral("xmark"), 32);
    connect(m_closeButton, &QAbstractButton::clicked, this, [this] { closePlayer(); });
    closeLayout->addWidget(m_closeButton);
    m_titleLabel = plainLabel(m_playerData.title, UgFont(28), Qt::white);
    closeLayout->addWidget(m_titleLabel);

    // The option group: episodes (series only), speed, mute.
    m_optionGroup = new GlassBox(28, this);
    auto *optionLayout = new QHBoxLayout(m_optionGroup);
    optionLayout->setContentsMargins(kDefaultPadding, kDefaultPadding, kDefaultPadding, kDefaultPadding);
    // Only type 2 and above get the episodes button. For other types, setListButton() returns
    // whatever the member was initialised to.
    if (m_playerData.type >= 2) {
        optionLayout->addWidget(gap(20));
        m_setListButton = symbolButton(QStringLiteral("square.grid.2x2"), 36);
        connect(m_setListButton, &QAbstractButton::clicked, this, [this] { toggleSetListPanel(); });
        optionLayout->addWidget(m_setListButton);
    }
    optionLayout->addWidget(gap(20));
    m_speedButton = symbolButton(QStringLiteral("speedometer"), 36);
    connect(m_speedButton, &QAbstractButton::clicked, this, [this] { toggleSpeedPanel(); });
    optionLayout->addWidget(m_speedButton);
    optionLayout->addWidget(gap(20));
    m_muteButton = symbolButton(QStringLiteral("speaker.wave.3.fill"), 32, &m_muteSymbol);
    connect(m_muteButton, &QAbstractButton::clicked, this, [this] { toggleMute(); });
    optionLayout->addWidget(m_muteButton);

    // The bottom row: steps, play/pause, times and slider, quality.
    m_bottomRow = new GlassBox(28, this);
    auto *rowLayout = new QHBoxLayout(m_bottomRow);
    // The bottom row is padded 20 more on each side than the other groups.
    rowLayout->setContentsMargins(kDefaultPadding + 20, kDefaultPadding, kDefaultPadding + 20, kDefaultPadding);
    m_backButton = symbolButton(QStringLiteral("gobackward.15"), 32);
    connect(m_backButton, &QAbstractButton::clicked, this, [this] { seekBackward(); });
    rowLayout->addWidget(m_backButton);
    rowLayout->addWidget(gap(20));
    m_playButton = symbolButton(QStringLiteral("play.fill"), 36, &m_playSymbol);
    connect(m_playButton, &QAbstractButton::clicked, this, [this] { togglePlay(); });
    rowLayout->addWidget(m_playButton);
    rowLayout->addWidget(gap(20));
    m_forwardButton = symbolButton(QStringLiteral("goforward.15"), 32);
    connect(m_forwardButton, &QAbstractButton::clicked, this, [this] { seekForward(); });
    rowLayout->addWidget(m_forwardButton);
    rowLayout->addWidget(gap(20));
    QColor timeColor(Qt::white);
    timeColor.setAlphaF(0.8f);
    m_currentTimeLabel = plainLabel(PlayerRules::formatPlayTime(0), SanFont(24), timeColor);
    rowLayout->addWidget(m_currentTimeLabel);
    rowLayout->addSpacing(16 + 16); // the gap, then the slider's own padding
    // The slider reads m_sliderVal, and a value it writes seeks through setSliderVal. Its tracking
    // binding sets m_isTracking, which stops updateSlider and the "timeupdate" events from moving
    // the thumb during a drag.
    m_slider = new SeekSlider(Binding<double>([this] { return m_sliderVal; }, [this](double v) { setSliderVal(v); }),
                              12, 32, Binding<bool>([this] { return m_isTracking; }, [this](bool v) { setTracking(v); }));
    m_slider->setFixedHeight(32);
    m_slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    rowLayout->addWidget(m_slider, 1);
    rowLayout->addSpacing(16 + 16);
    m_durationLabel = plainLabel(PlayerRules::formatPlayTime(0), SanFont(24), timeColor);
    rowLayout->addWidget(m_durationLabel);
    rowLayout->addSpacing(22);
    m_qualityLabel = plainLabel(m_currentQuality, SanFont(24), Qt::white);
    m_qualityLabel->setAlignment(Qt::AlignCenter);
    // Room for 80 pixels of text plus the 4-pixel padding on each side set in the style sheet.
    m_qualityLabel->setFixedWidth(80 + 2 * 4);
    m_qualityLabel->setStyleSheet(
        QStringLiteral("QLabel { border: 2px solid white; border-radius: 4px; padding: 4px; color: white; }"));
    m_qualityButton = new PlaintButton(m_qualityLabel);
    m_qualityButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(m_qualityButton, &QAbstractButton::clicked, this, [this] { toggleQualityPanel(); });
    rowLayout->addWidget(m_qualityButton);

    // While a panel is open a click on the bottom row only closes it.
    m_panelGate = new TapLayer(this);
    // Kept almost fully transparent so the bottom row still shows through it.
    m_panelGate->setOpacity(0.001);
    connect(m_panelGate, &TapLayer::tapped, this, [this] { closeAllPanels(); });
}

void PlayerPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Every layer is placed by hand, so each resize lays them all out again.
    layoutLayers();
}

void PlayerPage::paintEvent(QPaintEvent *)
{
    // The black under the web view and behind the cover whenever neither fills the page.
    QPainter(this).fillRect(rect(), Qt::black);
}

void PlayerPage::layoutLayers()
{
    const QRect area = rect();
    if (QWidget *view = m_web->view())
        view->setGeometry(m_closed ? QRect(0, 0, 1, 1) : area);
    m_cover->setGeometry(area);
    m_tapLayer->setGeometry(area);
    const QRect inset = area.adjusted(kInset, kInset, -kInset, -kInset);
    const QSize closeSize = m_closeGroup->sizeHint();
    // The close group sits at the inset's top left, clipped to the inset when its hint is larger.
    m_closeGroup->setGeometry(QRect(inset.topLeft(), closeSize.boundedTo(inset.size())));
    const QSize optionSize = m_optionGroup->sizeHint();
    // QRect::right() is left + width - 1, hence the + 1. With an inset from x 40, width 1000,
    // right() is 1039, and a 300-wide group starts at 740 and ends at 1039.
    m_optionGroup->setGeometry(QRect(QPoint(inset.right() + 1 - optionSize.width(), inset.top()), optionSize));
    const int rowHeight = m_bottomRow->sizeHint().height();
    m_bottomRow->setGeometry(QRect(inset.left(), inset.bottom() + 1 - rowHeight, inset.width(), rowHeight));
    // The gate covers exactly the bottom row, so while a panel is open a click there reaches the
    // gate and not the row's buttons.
    m_panelGate->setGeometry(m_bottomRow->geometry());
    if (m_panel) {
        // The panel keeps the width adjustSize gave it and is centred vertically against the
        // inset's right edge. A 400-high panel in a 1080-high area has its top at 340.
        const QSize panelSize(m_panel->width(), m_panel->sizeHint().height());
        const int top = area.top() + (area.height() - panelSize.height()) / 2;
        m_panel->setGeometry(QRect(QPoint(inset.right() + 1 - panelSize.width(), top), panelSize));
    }
    // Centres the 100-square spinner. For a 1920-wide area, center().x() is 959, so the left edge
    // is 910.
    m_spinner->setGeometry(QRect(area.center().x() - kSpinnerSide / 2 + 1, area.center().y() - kSpinnerSide / 2 + 1,
                                 kSpinnerSide, kSpinnerSide));
}

void PlayerPage::applyState()
{
    m_cover->setVisible(m_webLoading);
    m_tapLayer->setOpacity(anyPanelOpen() ? 0.5 : 0.01);
    m_closeGroup->setVisible(m_showController);
    // The close group needs only the controls to be shown, so the page can be closed even while
    // the web page loads. The option group and bottom row also wait for loading to end.
    const bool full = m_showController && !m_webLoading;
    m_optionGroup->setVisible(full);
    m_bottomRow->setVisible(full);
    m_panelGate->setVisible(full && anyPanelOpen());
    m_muteSymbol->setSymbol(m_isMute ? QStringLiteral("speaker.slash.fill") : QStringLiteral("speaker.wave.3.fill"));
    m_playSymbol->setSymbol(m_isPlaying ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"));
    const QString current = PlayerRules::formatPlayTime(m_currentTime);
    if (m_currentTimeLabel->text() != current)
        m_currentTimeLabel->setText(current);
    const QString length = PlayerRules::formatPlayTime(m_duration);
    if (m_durationLabel->text() != length)
        m_durationLabel->setText(length);
    if (m_qualityLabel->text() != m_currentQuality)
        m_qualityLabel->setText(m_currentQuality);
    m_slider->update();
    // refreshPanel may create a panel, which is why the raising below comes after it.
    refreshPanel();
    m_spinner->setVisible(m_playerLoading);
    // Bottom to top: web view, cover, tap layer, controls, panel gate, panel, spinner.
    m_cover->raise();
    m_tapLayer->raise();
    m_closeGroup->raise();
    m_optionGroup->raise();
    m_bottomRow->raise();
    m_panelGate->raise();
    if (m_panel)
        m_panel->raise();
    m_spinner->raise();
    // Emitted after every applyState, whether or not anything visibly changed.
    emit stateChanged();
}

void PlayerPage::refreshPanel()
{
    // The key holds everything a panel fixes when it is built. Only a change of kind or key
    // rebuilds it. With quality "720P", V set and addresses 1080P and 720P, the key is
    // "720P|2v|1080P|720P".
    const Panel kind = shownPanel();
    QString key;
    switch (kind) {
    case Panel::Speed:
        key = m_currentSpeed;
        break;
    case Panel::SetList:
        key = QString::number(m_playerData.set_index) + (Consts::V ? QStringLiteral("v") : QString());
        break;
    case Panel::Quality:
        key = m_currentQuality + QLatin1Char('|') + QString::number(m_urlInfoData->urlInfo.size()) +
              (Consts::V ? QStringLiteral("v") : QString());
        for (const Current &item : m_urlInfoData->urlInfo)
            key += QLatin1Char('|') + item.quality;
        break;
    case Panel::None:
        break;
    }
    if (kind == m_panelKind && key == m_panelKey)
        return;
    m_panelKind = kind;
    m_panelKey = key;
    if (m_panel) {
        m_panel->hide();
        // Deleted later, because a choice inside the old panel calls through applyState back into
        // this method while that panel's callback is still running.
        m_panel->deleteLater();
        m_panel = nullptr;
    }
    switch (kind) {
    case Panel::Speed:
        m_panel = PlayerPanel::speed(m_currentSpeed, [this](const QString &speed) { selectSpeed(speed); }, this);
        break;
    case Panel::SetList:
        m_panel = PlayerPanel::setList(m_playerData.set_list, m_playerData.set_index, !Consts::V,
                                       Consts::screenHeight * 0.5, [this](const SetList &entry) { setIndexChanged(entry); },
                                       this);
        break;
    case Panel::Quality:
        m_panel = PlayerPanel::quality(m_urlInfoData->urlInfo, m_currentQuality, !Consts::V,
                                       [this](const Current &item) { selectQuality(item); }, this);
        break;
    case Panel::None:
        // No panel to build: the old one is already gone, and nothing needs laying out.
        return;
    }
    // layoutLayers takes the panel's width as it stands, so the panel is sized first.
    m_panel->adjustSize();
    layoutLayers();
    m_panel->show();
}

// The accessors below hand out the layers and buttons that buildLayers and buildControls made. The
// page stays their parent.
QWidget *PlayerPage::spinner() const
{
    return m_spinner;
}
QWidget *PlayerPage::tapLayer() const
{
    return m_tapLayer;
}
QWidget *PlayerPage::closeGroup() const
{
    return m_closeGroup;
}
QWidget *PlayerPage::optionGroup() const
{
    return m_optionGroup;
}
QWidget *PlayerPage::bottomRow() const
{
    return m_bottomRow;
}
QAbstractButton *PlayerPage::closeButton() const
{
    return m_closeButton;
}
QAbstractButton *PlayerPage::playButton() const
{
    return m_playButton;
}
QAbstractButton *PlayerPage::setListButton() const
{
    return m_setListButton;
}
QAbstractButton *PlayerPage::speedButton() const
{
    return m_speedButton;
}
QAbstractButton *PlayerPage::muteButton() const
{
    return m_muteButton;
}
QAbstractButton *PlayerPage::backButton() const
{
    return m_backButton;
}
QAbstractButton *PlayerPage::forwardButton() const
{
    return m_forwardButton;
}
QAbstractButton *PlayerPage::qualityButton() const
{
    return m_qualityButton;
}
QWidget *PlayerPage::panelGate() const
{
    return m_panelGate;
}
