#pragma once

#include "app/Binding.h"
#include "home/FeedContext.h"
#include "models/HomeModels.h"

#include <QList>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class LazyColumn;
class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

// The body of the home screen: the category tabs and, under them, the current
// category's feed, loaded page by page as its loading row comes into view. The All tab,
// always last, shows the filter page in place of the feed.
class TabChildView : public QWidget
{
    Q_OBJECT
public:
    using TabChange = std::function<void(const TabItem &)>;
    using FilterPageFactory =
        std::function<QWidget *(Binding<bool> show, OpenDetail openDetailCaller, QWidget *parent)>;

    TabChildView(OpenDetail openDetail, TabChange tabChange, OpenStudioDetail openStudioDetail,
                 ObserverdParam *showRank, QWidget *parent = nullptr);

    // The page shown for the All tab; until one is set, that tab shows the loading row.
    static void setFilterPageFactory(FilterPageFactory factory);

    static TabItem allTab();

    // State, for the screen's owner and tests.
    const QList<TabItem> &cats() const { return m_cats; }
    const QList<HomeItem> &tabData() const { return m_tabData; }
    std::optional<TabItem> cat() const { return m_cat; }
    int catIndex() const { return m_catIndex; }
    int selectedTabIndex() const { return m_selectedTabIndex; }
    int page() const { return m_page; }
    qint64 lastId() const { return m_lastId; }
    bool loadingData() const { return m_loadingData; }
    bool noMoreData() const { return m_noMoreData; }
    bool showFilter() const { return m_showFilter; }
    // One entry per row of tabData: the row's widget, or null while it is not built (rows
    // are built near the part in sight) or when it draws nothing.
    QList<QWidget *> rowWidgets() const;
    LazyColumn *feedRows() const { return m_rows; }
    QScrollArea *feedScrollArea() const { return m_scroll; }
    QWidget *filterPage() const { return m_filterPage; }
    QWidget *tabButton(int index) const;

    // A tap on the tab at index, as the category bar does it.
    void tapTab(int index);
    // Asks for the next page, as the loading row does when it comes into view.
    void loadMore();

signals:
    // The feed's rows or footer changed (a page arrived, a category was selected).
    void feedChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void firstAppearance();
    void getCats(std::function<void()> then);
    void selectTab(int index);
    void loadData(int n);
    void setShowFilter(bool show);

    FeedContext feedContext() const;
    void rebuildBar();
    // The feed's rows from now on, built anew.
    void showRows(QList<HomeItem> rows);
    void rebuildFeed();
    void appendRows(qsizetype from);
    void resizeRows();
    void updateFooter();
    void checkLoadingRowVisible();

    OpenDetail m_openDetail;
    TabChange m_tabChange;
    OpenStudioDetail m_openStudioDetail;
    ObserverdParam *m_showRank;

    std::optional<TabItem> m_cat;
    QList<HomeItem> m_tabData;
    bool m_loadingData = false;
    bool m_noMoreData = false;
    int m_page = 1;
    qint64 m_lastId = 0;
    QList<TabItem> m_cats;
    int m_selectedTabIndex = 0;
    QSizeF m_size;
    bool m_showFilter = false;
    int m_catIndex = -1;
    quint64 m_selection = 0; // bumped by every selectTab; replies of older ones are dropped
    bool m_appeared = false;

    QWidget *m_bar = nullptr;
    QHBoxLayout *m_barLayout = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_feed = nullptr;
    QVBoxLayout *m_feedLayout = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_footer = nullptr;
    QWidget *m_loadingRow = nullptr;
    QLabel *m_endText = nullptr;
    LazyColumn *m_rows = nullptr;
    QPointer<QWidget> m_filterPage;
    QVBoxLayout *m_rootLayout = nullptr;
    QWidget *m_gap = nullptr;
    bool m_loadingRowWasVisible = false;
    QTimer m_relayout; // rows are fitted to a new width once resizing settles
};
