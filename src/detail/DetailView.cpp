/*
 * Builds and drives the detail page: a frame of stacked widgets that swaps between a loading page
 * and a loaded page. The loaded page holds a header (tab bar or nav bar), an info tab in a scroll
 * area, and a side-tab view for comments and episodes. updateDisplay turns the state fields (the
 * loaded record, m_is_toplam, m_selectedTab, m_loadFailed) into the current stack pages, then
 * syncs the comments. rebuildLoaded tears down and rebuilds the widgets made from the record, then
 * calls updateDisplay. The overlay above the page (player or search) is chosen from two flags by
 * refreshOverlay, which builds a fresh page from the static factories on each opening.
 */
#include "detail/DetailView.h"

#include "app/Consts.h"
#include "detail/AllEpisodesBlock.h"
#include "detail/DetailActionRow.h"
#include "detail/DetailMetrics.h"
#include "detail/DetailTabBar.h"
#include "detail/EpisodeSection.h"
#include "widgets/BusyIndicator.h"
#include "widgets/Colors.h"
#include "widgets/DetailStyle.h"
#include "widgets/FeedParts.h"
#include "widgets/NavBar.h"
#include "widgets/PendingPage.h"
#include "widgets/PlaintButton.h"
#include "widgets/SizeRule.h"
#include "widgets/Transitions.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Top and bottom margin of the frame; the side margins come from DetailMetrics and follow the
// window.
constexpr int kVerticalPadding = 22;
constexpr int kHeaderGap = 36;
// Gap between the fixed-width side column and the side tab's list.
constexpr int kSideGap = 36;

// Function-local statics shared by every DetailView; an empty std::function makes refreshOverlay
// fall back to a PendingPage.
DetailView::PlayerPageFactory &playerPageFactory()
{
    static DetailView::PlayerPageFactory factory;
    return factory;
}

DetailView::SearchPageFactory &searchPageFactory()
{
    static DetailView::SearchPageFactory factory;
    return factory;
}

// A plain container: draws nothing, so the page's background shows through.
QWidget *transparentWidget(QWidget *parent = nullptr)
{
    return new QWidget(parent);
}
} // namespace

// Only sets up the frame and the display; no load starts here, because showEvent starts it on the
// first show.
DetailView::DetailView(const PlayerData &movie_data, Binding<bool> showDetail, QWidget *parent)
    : QWidget(parent), m_movie_data(movie_data), m_showDetail(std::move(showDetail)),
      m_is_toplam(movie_data.is_toplam)
{
    // The episode given is not where the page starts: the title's own reply decides.
    m_current_set_index = 1;
    // buildFrame must come first: applyMetrics and updateDisplay dereference the frame's widgets
    // (m_spinner, m_spinnerClose, m_displayStack).
    buildFrame();
    commentsSetMovieId(m_movie_data.movie_id);
    followWindowSize(this, [this] { applyMetrics(); });
    // With no record yet and m_loadFailed still false, this selects the loading page and hides the
    // spinner's close button.
    updateDisplay();
}

DetailView::~DetailView() = default;

// Replaces the factory for every DetailView; an overlay already open keeps its page until it is
// closed and reopened.
void DetailView::setPlayerPageFactory(PlayerPageFactory factory)
{
    playerPageFactory() = std::move(factory);
}

void DetailView::setSearchPageFactory(SearchPageFactory factory)
{
    searchPageFactory() = std::move(factory);
}

QSizeF DetailView::imageSize() const
{
    return DetailMetrics::imageSize;
}

// ---- The frame ----------------------------------------------------------------------

void DetailView::buildFrame()
{
    // m_lower is not put in a layout of this view; resizeEvent sets its geometry to the whole rect
    // by hand.
    m_lower = transparentWidget(this);
    m_lowerLayout = new QVBoxLayout(m_lower);
    m_lowerLayout->setSpacing(0);
    m_displayStack = new QStackedWidget(m_lower);
    m_lowerLayout->addWidget(m_displayStack);
    m_loadingPage = buildLoadingPage();
    m_loadedPage = buildLoadedPage();
    // The loading page is added first, so it is the stack's current page until updateDisplay picks
    // one.
    m_displayStack->addWidget(m_loadingPage);
    m_displayStack->addWidget(m_loadedPage);
    // Run here so the margins and the spinner height are set before the first show; resizes and
    // window-size changes repeat it.
    applyMetrics();
}

QWidget *DetailView::buildLoadingPage()
{
    QWidget *page = transparentWidget();
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);

    // Only after a failed load: without it the user would have no way off the page.
    auto *close = DetailStyle::closeButton(page);
    connect(close, &QAbstractButton::clicked, this, &DetailView::close);
    m_spinnerClose = close;
    column->addWidget(close, 0, Qt::AlignLeading | Qt::AlignTop);

    // The equal stretches above and below keep the spinner frame centred vertically.
    column->addStretch(1);
    // The indicator at its own size, centred in a frame as wide as the page.
    m_spinner = transparentWidget(page);
    // Expanding in width with a fixed height; applyMetrics sets that height from the screen
    // height.
    m_spinner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *frame = new QHBoxLayout(m_spinner);
    frame->setContentsMargins(0, 0, 0, 0);
    auto *indicator = new BusyIndicator(m_spinner);
    // Fixed to its own hint, so the centred alignment in the frame does not stretch it.
    indicator->setFixedSize(indicator->sizeHint());
    frame->addWidget(indicator, 0, Qt::AlignCenter);
    column->addWidget(m_spinner);
    column->addStretch(1);
    return page;
}

QWidget *DetailView::buildLoadedPage()
{
    QWidget *page = transparentWidget();
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    // The header stack holds both bars; updateDisplay shows the nav bar on a collection page and
    // the tab bar otherwise.
    m_headerStack = new QStackedWidget(page);
    m_tabBar = new DetailTabBar;
    connect(m_tabBar, &DetailTabBar::closeClicked, this, &DetailView::close);
    connect(m_tabBar, &DetailTabBar::tabClicked, this, &DetailView::setSelectedTab);
    m_navBar = new NavBar(QString(), m_showDetail, 0, false);
    m_headerStack->addWidget(m_tabBar);
    m_headerStack->addWidget(m_navBar);
    // A fixed vertical policy keeps the header at its hint height, so the tab stack added below
    // with stretch 1 takes the rest.
    m_headerStack->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    column->addWidget(m_headerStack);
    column->addSpacing(kHeaderGap);

    m_tabStack = new QStackedWidget(page);
    // The info scroll starts with an empty content widget; rebuildInfoTab takes it out and
    // replaces it on every load.
    m_infoScroll = bareScrollArea(transparentWidget(), m_tabStack);
    m_tabStack->addWidget(m_infoScroll);

    // Comments and episodes: the side column, a gap, then the tab's list.
    m_sideTabs = transparentWidget();
    auto *side = new QHBoxLayout(m_sideTabs);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    m_sideColumn = makeSideColumn();
    m_sideColumn->setObjectName(QStringLiteral("sideColumn"));
    m_sideScroll = bareScrollArea(m_sideColumn, m_sideTabs);
    // Fixed to the image width from DetailMetrics, rounded to whole pixels.
    m_sideScroll->setFixedWidth(qRound(DetailMetrics::imageSize.width()));
    side->addWidget(m_sideScroll);
    side->addSpacing(kSideGap);
    m_sideContent = new QStackedWidget(m_sideTabs);
    m_commentsView = makeCommentsView();
    m_commentsView->setObjectName(QStringLiteral("commentsView"));
    // What the side stack shows for a tab with nothing to list, such as tab 2 before the
    // all-episodes block exists.
    m_noContent = transparentWidget();
    m_sideContent->addWidget(m_commentsView);
    m_sideContent->addWidget(m_noContent);
    side->addWidget(m_sideContent, 1);
    m_tabStack->addWidget(m_sideTabs);
    column->addWidget(m_tabStack, 1);
    return page;
}

// Can run before any load: m_actionRow and m_allEpisodes are QPointers that stay null until built
// and become null when deleted, hence the checks.
void DetailView::applyMetrics()
{
    const int pad = qRound(DetailMetrics::horizontalPadding());
    m_lowerLayout->setContentsMargins(pad, kVerticalPadding, pad, kVerticalPadding);
    // A screen height of 900 gives a 700-pixel spinner frame; a screen height of 232 or less gives
    // the floor of 32.
    m_spinner->setFixedHeight(qMax(32, int(Consts::screenHeight - 200)));
    if (m_actionRow)
        m_actionRow->updateSizes();
    if (m_allEpisodes)
        m_allEpisodes->applyMetrics();
}

void DetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The first load runs once, when the page first comes on screen; a switch in place
    // and the overlays coming and going never start it again.
    if (!m_loadStarted) {
        m_loadStarted = true;
        startLoad();
    }
}

void DetailView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // m_lower sits outside any layout, so it has to be stretched over the whole view on every
    // resize.
    m_lower->setGeometry(rect());
    applyMetrics();
}

void DetailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The transparent containers above let this page colour show through.
    painter.fillRect(rect(), namedColor(QStringLiteral("Bg2")));
}

void DetailView::close()
{
    // Closing only writes the binding; the view is neither hidden nor deleted here.
    m_showDetail.set(false);
}

// ---- Display states -----------------------------------------------------------------

void DetailView::updateDisplay()
{
    // Either record counts as loaded; which one is used depends on m_is_toplam.
    const bool loaded = m_detailItem || m_toplamInfo;
    // The close button shows only when nothing is loaded and the last load failed; during a normal
    // load it stays hidden.
    m_spinnerClose->setVisible(!loaded && m_loadFailed);
    m_displayStack->setCurrentWidget(loaded ? m_loadedPage : m_loadingPage);
    if (loaded) {
        m_headerStack->setCurrentWidget(m_is_toplam ? static_cast<QWidget *>(m_navBar) : m_tabBar);
        m_tabBar->setSelected(m_selectedTab);
        // Tab 0 and every collection page show the info scroll; a collection page has no side
        // tabs, whatever m_selectedTab holds.
        if (m_selectedTab == 0 || m_is_toplam) {
            m_tabStack->setCurrentWidget(m_infoScroll);
        } else {
            // The tab's own content first, then the side tabs: shown the other way round,
            // the content they last held (the comments) comes on screen for a moment, and
            // the comments view loads on being shown.
            if (m_selectedTab == 1)
                m_sideContent->setCurrentWidget(m_commentsView);
            else if (m_selectedTab == 2 && m_allEpisodes)
                m_sideContent->setCurrentWidget(m_allEpisodes);
            else
                m_sideContent->setCurrentWidget(m_noContent);
            m_tabStack->setCurrentWidget(m_sideTabs);
        }
    }
    // Runs on every display change, even while loading, so the comments also learn when they leave
    // the screen.
    syncComments();
}

void DetailView::syncComments()
{
    const bool onScreen = (m_detailItem || m_toplamInfo) && !m_is_toplam && m_selectedTab == 1;
    // Only a change in on-screen state calls commentsAppear or commentsDisappear, so repeated
    // updateDisplay calls never repeat them; on screen means a loaded title page with tab 1
    // selected.
    if (onScreen == m_commentsOnScreen)
        return;
    m_commentsOnScreen = onScreen;
    if (onScreen)
        commentsAppear();
    else
        commentsDisappear();
}

void DetailView::setSelectedTab(int tab)
{
    // Tab 2 builds the all-episodes block first, so updateDisplay can put it in the side stack; a
    // tab with no content falls to m_noContent.
    m_selectedTab = tab;
    if (tab == 2)
        ensureAllEpisodes();
    updateDisplay();
}

// Built once per load, the first time the tab is shown: most visits never need it.
void DetailView::ensureAllEpisodes()
{
    // Needs the title record, so before one exists it stays unbuilt and updateDisplay shows
    // m_noContent instead.
    if (m_allEpisodes || !m_detailItem)
        return;
    // Starts at the current episode; later changes reach it through updateCurrentEpisode.
    m_allEpisodes = new AllEpisodesBlock(*m_detailItem, m_current_set_index);
    connect(m_allEpisodes, &AllEpisodesBlock::episodeTapped, this, &DetailView::tapEpisode);
    // No parent is given at construction: addWidget reparents the block into the side stack, which
    // then owns it.
    m_sideContent->addWidget(m_allEpisodes);
}

void DetailView::rebuildLoaded()
{
    // The old all-episodes block is dropped before ensureAllEpisodes runs; otherwise it would
    // return early on the stale block and the tab would keep the previous record's episodes.
    rebuildTabs();
    rebuildInfoTab();
    if (m_allEpisodes) {
        m_sideContent->removeWidget(m_allEpisodes);
        // Taken out of the stack now and deleted later, so it leaves the display at once while any
        // event still being delivered to it can finish.
        m_allEpisodes->deleteLater();
        m_allEpisodes = nullptr;
    }
    if (m_detailItem)
        showSideColumnTitle();
    if (m_selectedTab == 2)
        ensureAllEpisodes();
    updateDisplay();
}

void DetailView::rebuildTabs()
{
    if (!m_detailItem) {
        m_tabBar->setTabs({});
        return;
    }
    QList<DetailTabBar::Tab> tabs;
    // The episodes tab (id 2) appears only for a title with at least two entries in setList; its
    // label carries maxSet.
    if (m_detailItem->setList.size() >= 2)
        tabs.append({2, QStringLiteral("قىسىملار (%1)").arg(m_detailItem->maxSet)});
    // A reply without comment settings has no count to show.
    tabs.append({1, m_detailItem->commit ? QStringLiteral("ئىنكاسلار (%1)").arg(m_detailItem->commit->count)
                                         : QStringLiteral("ئىنكاسلار")});
    // Tabs are appended in the order episodes, comments, info; their ids 2, 1 and 0 are the
    // numbers setSelectedTab and updateDisplay switch on.
    tabs.append({0, QStringLiteral("ئۇچۇرى")});
    m_tabBar->setTabs(tabs);
}

DetailActionRow *DetailView::buildActionRow()
{
    DetailActionRow::Shape shape;
    shape.play = !m_is_toplam;
    // Shown only on a title page whose type is 2 or more and whose curSet is below maxSet: curSet
    // 8 of maxSet 12 shows it, 12 of 12 does not.
    shape.subscribe = !m_is_toplam && m_detailItem && m_detailItem->type >= 2 &&
                      m_detailItem->curSet < m_detailItem->maxSet;
    shape.search = m_movie_data.can_search;
    auto *row = new DetailActionRow(shape);
    row->setObjectName(QStringLiteral("actionRow"));
    // The row starts from the cached collect and subscribe flags, so a rebuild keeps the state the
    // user last saw.
    row->setCollected(m_isCollect);
    row->setSubscribed(m_isSubscribe);
    // Reads m_current_set_index at click time, not at build time, so it follows later episode
    // changes.
    connect(row, &DetailActionRow::playClicked, this, [this] { playSet(m_current_set_index); });
    connect(row, &DetailActionRow::favouriteClicked, this, &DetailView::addList);
    connect(row, &DetailActionRow::subscribeClicked, this, &DetailView::toggleSubscribe);
    connect(row, &DetailActionRow::searchClicked, this, &DetailView::openSearch);
    return row;
}

void DetailView::rebuildInfoTab()
{
    // The old content may hold the card whose tap started this switch: let its click end.
    if (QWidget *old = m_infoScroll->takeWidget()) {
        old->hide();
        old->deleteLater();
    }
    // Cleared at once: the old widgets live until deleteLater runs, and until then these QPointers
    // would still point at them.
    m_episodeSection = nullptr;
    m_parentBanner = nullptr;
    m_relatedSection = nullptr;
    m_memberSection = nullptr;

    QWidget *content = transparentWidget();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::defaultSpacing);

    // Built before the title panel because makeTitlePanel receives it.
    m_actionRow = buildActionRow();
    m_titlePanel = makeTitlePanel(m_actionRow);
    m_titlePanel->setObjectName(QStringLiteral("titlePanel"));
    column->addWidget(m_titlePanel);

    // A collection page shows only its member list under the panel; a title page adds episodes,
    // the parent banner and related titles, each only when its data is present.
    if (m_is_toplam) {
        if (m_toplamInfo) {
            m_memberSection = makeMemberSection(m_toplamInfo->child);
            m_memberSection->setObjectName(QStringLiteral("memberSection"));
            column->addWidget(m_memberSection);
        }
    } else if (m_detailItem) {
        // The episode section needs the grouped list; an absent or empty list leaves it out.
        if (m_kisim_group_list && !m_kisim_group_list->isEmpty()) {
            m_episodeSection = new EpisodeSection(*m_detailItem, *m_kisim_group_list, m_kisim_groups,
                                                  m_kisim_group_selected_index, m_current_set_index);
            connect(m_episodeSection, &EpisodeSection::episodeTapped, this, &DetailView::tapEpisode);
            connect(m_episodeSection, &EpisodeSection::groupClicked, this, &DetailView::selectKisimGroup);
            column->addWidget(m_episodeSection);
        }
        if (m_detailItem->parentItem) {
            m_parentBanner = makeParentBanner(*m_detailItem->parentItem);
            m_parentBanner->setObjectName(QStringLiteral("parentBanner"));
            // No alignment: an aligned item is held to its size hint, the header's width,
            // which squeezed the banner to a sliver; it spans the column like the rest.
            column->addWidget(m_parentBanner);
        }
        if (!m_detailItem->related.isEmpty()) {
            m_relatedSection = makeRelatedSection(m_detailItem->related);
            m_relatedSection->setObjectName(QStringLiteral("relatedSection"));
            column->addWidget(m_relatedSection);
        }
    }
    // The trailing stretch keeps the sections at the top when they are shorter than the scroll
    // area.
    column->addStretch(1);
    m_infoScroll->setWidget(content);
    content->setAutoFillBackground(false); // setWidget turns it on
    m_infoContent = content;
}

void DetailView::selectKisimGroup(int index)
{
    // Out-of-range indexes, and calls made before any grouping exists, are ignored, so the stored
    // index always names an existing group.
    if (!m_kisim_group_list || index < 0 || index >= m_kisim_group_list->size())
        return;
    m_kisim_group_selected_index = index;
    if (m_episodeSection)
        m_episodeSection->setSelectedGroup(index);
}

void DetailView::updateCurrentEpisode()
{
    // Either episode view may be absent, so each one is checked before it is told.
    if (m_episodeSection)
        m_episodeSection->setCurrentIndex(m_current_set_index);
    if (m_allEpisodes)
        m_allEpisodes->setCurrentIndex(m_current_set_index);
}

// ---- The overlay --------------------------------------------------------------------

void DetailView::setShowPlayerPage(bool show)
{
    // Returns on no change, so a binding writing the same value does not rebuild the overlay.
    if (m_showPlayerPage == show)
        return;
    m_showPlayerPage = show;
    refreshOverlay();
}

void DetailView::setShowSearch(bool show)
{
    if (m_showSearch == show)
        return;
    m_showSearch = show;
    refreshOverlay();
}

void DetailView::openSearch()
{
    setShowSearch(true);
}

void DetailView::refreshOverlay()
{
    // The player wins over search when both flags are set.
    const OverlayKind wanted = m_showPlayerPage ? OverlayKind::Player
                               : m_showSearch   ? OverlayKind::Search
                                                : OverlayKind::None;
    // Nothing to do when the wanted kind is already up; a Player or Search kind whose page was
    // destroyed (the QPointer went null) falls through and is built again.
    if (wanted == m_overlayKind && (wanted == OverlayKind::None || m_overlayPage))
        return;
    if (m_overlayPage)
        Transitions::slideOutToBottom(m_overlayPage);
    m_overlayPage = nullptr;
    m_overlayKind = wanted;
    if (wanted == OverlayKind::None)
        return;

    // Each opening builds its page afresh.
    QWidget *page = nullptr;
    if (wanted == OverlayKind::Player) {
        // The page's show binding reads and writes this view's flag, so a page closing itself goes
        // back through setShowPlayerPage and refreshOverlay.
        Binding<bool> show([this] { return m_showPlayerPage; }, [this](bool v) { setShowPlayerPage(v); });
        // Without stored player data, a default PlayerData is passed.
        const PlayerData data = m_playerData.value_or(PlayerData{});
        page = playerPageFactory() ? playerPageFactory()(data, show, this) : new PendingPage(show, this);
    } else {
        Binding<bool> show([this] { return m_showSearch; }, [this](bool v) { setShowSearch(v); });
        page = searchPageFactory() ? searchPageFactory()(show, this) : new PendingPage(show, this);
    }
    m_overlayPage = page;
    Transitions::slideInFromBottom(page);
}
