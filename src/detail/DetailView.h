#pragma once

#include "app/Binding.h"
#include "detail/AllEpisodesBlock.h"
#include "detail/DetailActionRow.h"
#include "detail/EpisodeSection.h"
#include "models/CollectionModels.h"
#include "models/DetailModels.h"
#include "models/HomeModels.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>

class DetailTabBar;
class NavBar;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;

// The page of one title (its episodes, related titles, parent collection, comments) or
// of one collection (its member titles), laid over the screen that opened it while
// showDetail is true. It loads when it first comes on screen and switches to another
// title in place. Above it, it raises the player page or the search page.
//
// Every reply belongs to the load (or switch) that asked for it: one that arrives after
// the page switched titles changes nothing, and none arrives after the page is gone.
class DetailView : public QWidget
{
    Q_OBJECT
public:
    using PlayerPageFactory =
        std::function<QWidget *(const PlayerData &data, Binding<bool> show, QWidget *parent)>;
    using SearchPageFactory = std::function<QWidget *(Binding<bool> show, QWidget *parent)>;

    DetailView(const PlayerData &movie_data, Binding<bool> showDetail, QWidget *parent = nullptr);
    ~DetailView() override;

    // What the overlay raises; a stand-in page until one is set.
    static void setPlayerPageFactory(PlayerPageFactory factory);
    static void setSearchPageFactory(SearchPageFactory factory);

    static constexpr int kGroupLength = 20;

    // State.
    QSizeF imageSize() const;
    const std::optional<DetailItem> &detailItem() const { return m_detailItem; }
    const std::optional<ToplamDetail> &toplamInfo() const { return m_toplamInfo; }
    int selectedTab() const { return m_selectedTab; }
    int kisim_group_length() const { return kGroupLength; }
    const std::optional<QList<QList<SetList>>> &kisim_group_list() const { return m_kisim_group_list; }
    const QStringList &kisim_groups() const { return m_kisim_groups; }
    int kisim_group_selected_index() const { return m_kisim_group_selected_index; }
    qint64 current_set_index() const { return m_current_set_index; }
    qint64 duration() const { return m_duration; }
    bool showPlayerPage() const { return m_showPlayerPage; }
    const std::optional<PlayerData> &playerData() const { return m_playerData; }
    const PlayerData &movie_data() const { return m_movie_data; }
    bool is_toplam() const { return m_is_toplam; }
    bool action_loading() const { return m_action_loading; }
    bool isCollect() const { return m_isCollect; }
    bool isSubscribe() const { return m_isSubscribe; }
    bool showSearch() const { return m_showSearch; }
    // The last load gave nothing usable: the spinner carries a close control.
    bool loadFailed() const { return m_loadFailed; }

    // Operations, as the page's controls run them.
    void setSelectedTab(int tab);
    void selectKisimGroup(int index);
    void playSet(qint64 index);
    void addList();
    void toggleSubscribe();
    void openSearch();
    void tapEpisode(const SetList &episode);
    void openMovie(const PlayerData &data);
    void openParentToplam();
    void close();

    // Parts, for tests.
    QWidget *spinner() const { return m_spinner; }
    QWidget *spinnerClose() const { return m_spinnerClose; }
    DetailTabBar *tabBar() const { return m_tabBar; }
    NavBar *navBar() const { return m_navBar; }
    DetailActionRow *actionRow() const { return m_actionRow; }
    QScrollArea *infoScroll() const { return m_infoScroll; }
    EpisodeSection *episodeSection() const { return m_episodeSection; }
    AllEpisodesBlock *allEpisodesBlock() const { return m_allEpisodes; }
    QWidget *titlePanel() const { return m_titlePanel; }
    QWidget *sideColumn() const { return m_sideColumn; }
    QWidget *parentBanner() const { return m_parentBanner; }
    QWidget *relatedSection() const { return m_relatedSection; }
    QWidget *memberSection() const { return m_memberSection; }
    QWidget *commentsView() const { return m_commentsView; }
    QWidget *overlayPage() const { return m_overlayPage; }

signals:
    // A load or a switch ended, well or not; the display shows its outcome.
    void loadFinished(bool ok);

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    // Loading and switching.
    void startLoad();
    void getDetail(quint64 generation);
    void getToplamInfo(quint64 generation);
    void applyDetailReply(const std::optional<QJsonObject> &reply);
    void applyToplamReply(const std::optional<QJsonObject> &reply);
    template <typename T>
    static std::optional<T> loadedRecord(const std::optional<QJsonObject> &reply, const QString &failureLine);
    void failLoad();
    void afterDetailLoad();
    void buildKisimGroups();
    void reloadMovie(const PlayerData &data);

    // The frame and its display states.
    void buildFrame();
    QWidget *buildLoadingPage();
    QWidget *buildLoadedPage();
    void applyMetrics();
    void updateDisplay();
    void rebuildLoaded();
    void rebuildTabs();
    void rebuildInfoTab();
    void ensureAllEpisodes();
    void syncComments();
    DetailActionRow *buildActionRow();
    void updateCurrentEpisode();
    void handleActionReply(bool favourite, quint64 generation, const std::optional<QJsonObject> &reply);

    // The overlay above the page.
    void setShowPlayerPage(bool show);
    void setShowSearch(bool show);
    void refreshOverlay();

    // The sections other files build; each falls back to a plain stand-in.
    QWidget *makeTitlePanel(DetailActionRow *row);
    QWidget *makeSideColumn();
    QWidget *makeParentBanner(const ParentItem &item);
    QWidget *makeRelatedSection(const QList<Related> &items);
    QWidget *makeMemberSection(const QList<Child> &items);
    QWidget *makeCommentsView();
    void showSideColumnTitle();
    void commentsSetMovieId(qint64 movieId);
    void commentsAppear();
    void commentsDisappear();

    // State.
    std::optional<DetailItem> m_detailItem;
    std::optional<ToplamDetail> m_toplamInfo;
    int m_selectedTab = 0;
    std::optional<QList<QList<SetList>>> m_kisim_group_list;
    QStringList m_kisim_groups;
    int m_kisim_group_selected_index = 0;
    qint64 m_current_set_index = 1;
    qint64 m_duration = 0;
    bool m_showPlayerPage = false;
    std::optional<PlayerData> m_playerData;
    PlayerData m_movie_data;
    Binding<bool> m_showDetail;
    bool m_is_toplam;
    bool m_action_loading = false;
    bool m_isCollect = false;
    bool m_isSubscribe = false;
    bool m_showSearch = false;
    bool m_loadFailed = false;
    bool m_loadStarted = false;
    quint64 m_loadGeneration = 0; // bumped by every load; replies to older ones are dropped
    bool m_commentsOnScreen = false;

    // The frame.
    QWidget *m_lower = nullptr;
    QVBoxLayout *m_lowerLayout = nullptr;
    QStackedWidget *m_displayStack = nullptr;
    QWidget *m_loadingPage = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_spinnerClose = nullptr;
    QWidget *m_loadedPage = nullptr;
    QStackedWidget *m_headerStack = nullptr;
    DetailTabBar *m_tabBar = nullptr;
    NavBar *m_navBar = nullptr;
    QStackedWidget *m_tabStack = nullptr;
    QScrollArea *m_infoScroll = nullptr;
    QWidget *m_sideTabs = nullptr;
    QScrollArea *m_sideScroll = nullptr;
    QStackedWidget *m_sideContent = nullptr;
    QWidget *m_noContent = nullptr;
    QPointer<QWidget> m_infoContent;
    QPointer<DetailActionRow> m_actionRow;
    QPointer<EpisodeSection> m_episodeSection;
    QPointer<AllEpisodesBlock> m_allEpisodes;
    QPointer<QWidget> m_titlePanel;
    QWidget *m_sideColumn = nullptr;
    QPointer<QWidget> m_parentBanner;
    QPointer<QWidget> m_relatedSection;
    QPointer<QWidget> m_memberSection;
    QWidget *m_commentsView = nullptr;

    enum class OverlayKind
    {
        None,
        Player,
        Search
    };
    OverlayKind m_overlayKind = OverlayKind::None;
    QPointer<QWidget> m_overlayPage;
};
