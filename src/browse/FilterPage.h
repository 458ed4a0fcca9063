#pragma once

#include "app/Binding.h"
#include "browse/FilterGridMetrics.h"
#include "browse/FilterTagButton.h"
#include "models/FilterStudioModels.h"
#include "models/HomeModels.h"
#include "pages/DetailOverlay.h"
#include "pages/ListPaging.h"
#include "pages/TileTap.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class FilterCategoryButton;
class FilterGrid;
class FilterTagButton;
class LazyColumn;
class QScrollArea;
class QStackedLayout;
class QSpacerItem;
class QVBoxLayout;
class ResizeThrottle;

// Browses the catalogue by category and tags: a category column (the all entry, then the
// service's categories), one row of tags per filter, and the matching titles as a poster
// grid that adapts its columns to the width and grows page by page as its end comes
// into view. Every choice rebuilds the query and reloads the grid from its first page.
// A title goes to openDetailCaller when one is given, else to the page's own detail
// overlay. The close button, drawn only with showClose, clears show.
class FilterPage : public QWidget
{
    Q_OBJECT
public:
    using DetailPageFactory =
        std::function<QWidget *(const PlayerData &data, Binding<bool> showDetail, QWidget *parent)>;

    FilterPage(Binding<bool> show, bool showClose, OpenDetail openDetailCaller, QWidget *parent = nullptr);
    ~FilterPage() override;

    // What the browse pages' own detail overlays show; a stand-in page until one is set.
    static void setDetailPageFactory(DetailPageFactory factory);

    static constexpr double kLeftW = 260;   // the category column
    static constexpr int kThrottleMs = 300; // size changes are handled at most this often
    static constexpr int kHInset = 36;
    static constexpr int kVInset = 22;

    // What a click on a title hands on.
    static PlayerData playerDataFor(const FilterMovieList &record);

    // The user's choices and the page's own steps, as its controls run them.
    void selectCategory(int index); // -1: the all entry
    void selectTag(int row, int tag);
    void loadMore();
    void openTitle(const FilterMovieList &record);
    void closePanel();
    void recalcItemSize(double x);
    void sizeChanged(const QSizeF &size);

    // State.
    bool showClose() const { return m_showClose; }
    const FilterGridMetrics &metrics() const { return m_metrics; }
    int itemW() const { return m_metrics.itemW; }
    double itemH() const { return m_metrics.itemH; }
    bool loading() const { return m_optionsLoading || m_paging.loading(); }
    const std::optional<FilterData> &filterData() const { return m_filterData; }
    const QList<int> &filterSelected() const { return m_filterSelected; }
    const std::optional<QList<FilterMovieList>> &list() const { return m_list; }
    int leftIndex() const { return m_leftIndex; }
    const QString &params() const { return m_params; }
    qint64 page() const { return m_paging.page(); }
    int limit() const { return m_metrics.limit; }
    bool hasMore() const { return m_paging.hasMore(); }
    const std::optional<PlayerData> &detailData() const { return m_detail->data(); }
    bool showDetail() const { return m_detail->isShown(); }
    ResizeThrottle *resizeThrottle() const { return m_throttle; }
    // The size of the body the grid is fitted to (the page less its insets).
    QSize bodySize() const;

    // Parts, for tests.
    QWidget *closeButton() const { return m_close; }
    QList<FilterCategoryButton *> categoryButtons() const { return m_categoryButtons; }
    // Each row's tags in order: the built ones (those in and near sight), nulls elsewhere.
    QList<QList<FilterTagButton *>> tagButtons() const;
    // Each row's strip of tags; null for a row without tags.
    const QList<LazyColumn *> &tagStrips() const { return m_tagStrips; }
    FilterGrid *grid() const { return m_grid; }
    QWidget *loadingRow() const { return m_loadingRow; }
    QWidget *endText() const { return m_endText; }
    QWidget *listSpinner() const { return m_listSpinner; }
    QScrollArea *contentScroll() const { return m_contentScroll; }
    QWidget *detailPage() const { return m_detail->page(); }

signals:
    void optionsChanged(); // the categories and tag rows arrived
    void listChanged();    // a page was handled or the list was cleared
    void itemSizeChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyWindowSizes();
    // A row of tags as high as a tag, its scroll area with the row's margins.
    void fitTagStrip(LazyColumn *strip) const;
    void loadFilterData();
    void buildParams();
    void reloadList();
    void loadList(const ListPaging::Ticket &ticket);

    void buildColumn();
    void buildPane();
    void rebuildOptions();
    QWidget *buildTag(qsizetype row, qsizetype tag, QWidget *parent);
    void updateSelectionMarks();
    void updateListArea();
    void checkLoadingRowInSight();

    Binding<bool> m_show;
    bool m_showClose;
    FilterGridMetrics m_metrics; // itemW, itemH, the columns and the page size
    bool m_optionsLoading = false;
    std::optional<FilterData> m_filterData;
    QList<int> m_filterSelected;
    std::optional<QList<FilterMovieList>> m_list;
    int m_leftIndex = -1;
    QString m_params;
    DetailOverlay *m_detail = nullptr;
    OpenDetail m_openDetailCaller;
    ResizeThrottle *m_throttle = nullptr;
    ListPaging m_paging; // restarted by each reload
    bool m_appearing = false; // shown once; the first sizing and the options request are queued
    bool m_appeared = false;  // sized for the first time

    QWidget *m_body = nullptr;
    QWidget *m_column = nullptr;
    QWidget *m_close = nullptr;
    QScrollArea *m_columnScroll = nullptr;
    QWidget *m_columnEntries = nullptr;
    QList<FilterCategoryButton *> m_categoryButtons;
    QStackedLayout *m_paneStack = nullptr;
    QScrollArea *m_contentScroll = nullptr;
    QWidget *m_rows = nullptr;
    QSpacerItem *m_rowsGap = nullptr; // under the tag rows
    QVBoxLayout *m_rowsLayout = nullptr;
    QList<LazyColumn *> m_tagStrips; // one per row; null for a row without tags
    FilterTagButton::RowMetrics m_tagMetrics; // of the window size the rows were fitted to
    QWidget *m_listSpinner = nullptr;
    QWidget *m_listArea = nullptr;
    FilterGrid *m_grid = nullptr;
    QWidget *m_footer = nullptr;
    QWidget *m_loadingRow = nullptr;
    QWidget *m_endText = nullptr;
};
