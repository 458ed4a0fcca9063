#pragma once

#include "app/Binding.h"
#include "app/EventBus.h"
#include "models/HomeModels.h"
#include "models/PlayModels.h"

#include <QJsonObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <optional>

class BusyIndicator;
class QAbstractButton;
class GlassBox;
class PlayerPanel;
class PlaintButton;
class QLabel;
class SeekSlider;
class SymbolView;
class TapLayer;
class WebPlayerBridge;

// The full-window player the detail page lays over itself for one episode: the service's
// web player page in a web view, a tap layer, the control bar, at most one side panel
// and a spinner. It asks for the episode's play address, hands it to the page, follows
// the page's media events and reports play progress.
//
// Every reply, page message and timer belongs to the page: once it is gone none of them
// runs, and once it is closed none of them starts anything. Only the progress report
// started at close outlives it, carrying the values it had when it closed.
//
// The viewer's last choice of episode and quality wins: each reply and each page message
// is checked against the choice it answers (Choice), whatever order they come in.
class PlayerPage : public QWidget
{
    Q_OBJECT
public:
    enum class Panel
    {
        None,
        Speed,
        SetList,
        Quality
    };

    // web: the bridge to the page (taken over); a new CustomWebView when none is given.
    PlayerPage(Binding<bool> show, const PlayerData &playerData, QWidget *parent = nullptr);
    PlayerPage(Binding<bool> show, const PlayerData &playerData, WebPlayerBridge *web, QWidget *parent = nullptr);
    ~PlayerPage() override;

    // The web player page on the API host.
    static QString webPlayerAddress();
    static constexpr int kInset = 36;
    static constexpr int kInitialHeartbeatMs = 60 * 1000;

    // State.
    const PlayerData &playerData() const { return m_playerData; }
    bool showController() const { return m_showController; }
    bool webLoading() const { return m_webLoading; }
    bool isMute() const { return m_isMute; }
    bool isPlaying() const { return m_isPlaying; }
    bool isTracking() const { return m_isTracking; }
    double sliderVal() const { return m_sliderVal; }
    double duration() const { return m_duration; }
    double currentTime() const { return m_currentTime; }
    const QString &currentSpeed() const { return m_currentSpeed; }
    const QString &currentQuality() const { return m_currentQuality; }
    bool showSpeedPanel() const { return m_showSpeedPanel; }
    bool showSetListPanel() const { return m_showSetListPanel; }
    bool showQualityPanel() const { return m_showQualityPanel; }
    const std::optional<UrlInfoModel> &urlInfoData() const { return m_urlInfoData; }
    bool playerLoading() const { return m_playerLoading; }
    bool playerPaused() const { return m_playerPaused; }
    bool closed() const { return m_closed; }
    bool anyPanelOpen() const;
    // The panel drawn, by precedence: speed (once the page's player exists), episodes,
    // quality (once there are qualities).
    Panel shownPanel() const;
    // The heartbeat: running or not, and its period.
    bool heartbeatActive() const { return m_recentTimer.isActive(); }
    int heartbeatIntervalMs() const { return m_recentTimer.interval(); }
    WebPlayerBridge *web() const { return m_web; }

    // What the page's handlers and controls run.
    void onPlayerEvent(const QJsonObject &message);
    void onWebLoadState(int state);
    void closePlayer();
    void closeAllPanels();
    void updateSlider();
    void seekBackward();
    void seekForward();
    void togglePlay();
    void toggleMute();
    void toggleSetListPanel();
    void toggleSpeedPanel();
    void toggleQualityPanel();
    void seekToSlider();
    void setSliderVal(double value); // the slider's write: stores, then seeks
    void setTracking(bool tracking);
    void tapBackground();
    void selectSpeed(const QString &speed);
    void selectQuality(const Current &quality);
    void setIndexChanged(const SetList &entry);
    void onEnd();
    void getUrlInfo(std::function<void()> then = {});
    void getUrl();
    void savePlayData(int action);
    QString makeUrlKey() const;

    // Parts, for tests.
    QWidget *cover() const { return m_cover; }
    QWidget *spinner() const;
    QWidget *tapLayer() const;
    QWidget *closeGroup() const;
    QWidget *optionGroup() const;
    QWidget *bottomRow() const;
    QWidget *panelGate() const;
    PlayerPanel *panel() const { return m_panel; }
    QAbstractButton *closeButton() const;
    QAbstractButton *playButton() const;
    QAbstractButton *setListButton() const;
    QAbstractButton *speedButton() const;
    QAbstractButton *muteButton() const;
    QAbstractButton *backButton() const;
    QAbstractButton *forwardButton() const;
    QAbstractButton *qualityButton() const;
    SeekSlider *slider() const { return m_slider; }
    QLabel *currentTimeLabel() const { return m_currentTimeLabel; }
    QLabel *durationLabel() const { return m_durationLabel; }

signals:
    // Any state change, after the display has followed it.
    void stateChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // The viewer's choices, counted: each episode or quality chosen takes the next number.
    // A request keeps the choice it was made for; its reply is dropped once the viewer has
    // chosen again (the episode's own facts: once another episode is chosen).
    struct Choice
    {
        quint64 episode = 0; // the last episode choice
        quint64 latest = 0;  // the last choice of either kind
    };
    void choose(bool episode);

    void appear();
    void leave();
    void onWindowSizeChange(const QVariant &value);
    void togglePanel(bool &flag);
    void startAddressPair(bool fromLoad);
    void applyUrlInfoReply(const std::optional<QJsonObject> &reply, bool takeQuality);
    void applyUrlReply(const std::optional<QJsonObject> &reply, const QString &keyToken,
                       const QString &asked);
    void afterReport(int action, const QJsonObject &reply);
    void reapplyViewerChoices();
    void onRecentTimer();
    void stopRecentTimer();

    // The display.
    void buildLayers();
    void buildControls();
    void layoutLayers();
    void applyState();
    void refreshPanel();

    // State.
    Binding<bool> m_show;
    PlayerData m_playerData;
    bool m_showController = true;
    bool m_isDanmuOpen = true;
    WebPlayerBridge *m_web = nullptr;
    bool m_webLoading = true;
    bool m_isMute = false;
    bool m_isPlaying = false;
    bool m_isTracking = false;
    double m_sliderVal = 0;
    double m_duration = 0;
    double m_currentTime = 0;
    QString m_currentSpeed = QStringLiteral("1");
    QString m_currentQuality = QStringLiteral("1080P");
    bool m_showSpeedPanel = false;
    bool m_showSetListPanel = false;
    bool m_showQualityPanel = false;
    std::optional<UrlInfoModel> m_urlInfoData;
    bool m_playerLoading = true;
    bool m_playerPaused = false;
    QTimer m_recentTimer;
    EventTarget m_eventTarget;

    bool m_appeared = false;
    bool m_left = false;
    bool m_closed = false;
    int m_pairsRunning = 0;     // info + address pairs under way
    Choice m_choice;            // the viewer's choice as it stands
    // The episode choice whose address the page was last handed: until the page has one of
    // the chosen episode, its clip and all it says belong to the episode left.
    quint64 m_pageEpisode = 0;
    bool m_choicesToReapply = false; // an address was handed over; its player starts unmuted at 1x

    // The display.
    QWidget *m_cover = nullptr;
    TapLayer *m_tapLayer = nullptr;
    GlassBox *m_closeGroup = nullptr;
    GlassBox *m_optionGroup = nullptr;
    GlassBox *m_bottomRow = nullptr;
    TapLayer *m_panelGate = nullptr;
    BusyIndicator *m_spinner = nullptr;
    PlaintButton *m_closeButton = nullptr;
    QLabel *m_titleLabel = nullptr;
    PlaintButton *m_setListButton = nullptr;
    PlaintButton *m_speedButton = nullptr;
    PlaintButton *m_muteButton = nullptr;
    SymbolView *m_muteSymbol = nullptr;
    PlaintButton *m_backButton = nullptr;
    PlaintButton *m_playButton = nullptr;
    SymbolView *m_playSymbol = nullptr;
    PlaintButton *m_forwardButton = nullptr;
    QLabel *m_currentTimeLabel = nullptr;
    SeekSlider *m_slider = nullptr;
    QLabel *m_durationLabel = nullptr;
    PlaintButton *m_qualityButton = nullptr;
    QLabel *m_qualityLabel = nullptr;
    PlayerPanel *m_panel = nullptr;
    Panel m_panelKind = Panel::None;
    QString m_panelKey;
};
