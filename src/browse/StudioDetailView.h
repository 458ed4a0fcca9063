#pragma once

#include "app/Binding.h"
#include "models/FilterStudioModels.h"
#include "models/HomeModels.h"
#include "models/PageModels.h"
#include "pages/DetailOverlay.h"
#include "pages/ListPaging.h"
#include "widgets/MyImageView.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class FilterGrid;
class LazyColumn;
class PlaintButton;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class StudioMarkButton;

// One studio's page: its banner, name and description, favourite and subscribe buttons,
// a strip of its tabs and a grid of the selected tab's titles. The details reply carries
// the first titles of every tab; further pages of the selected tab come as the grid's end
// comes into view. A title opens in the page's own detail overlay.
//
// A page reply belongs to the tab that asked for it: one that arrives after a tab change
// is dropped rather than appended to another tab's titles.
class StudioDetailView : public QWidget
{
    Q_OBJECT
public:
    StudioDetailView(const std::optional<ChildItem> &detailItem, Binding<bool> showDetail,
                     QWidget *parent = nullptr);
    ~StudioDetailView() override;

    static constexpr int kPad = 26;   // between grid columns and lines
    static constexpr int kLimit = 20; // titles asked for per page

    // A card's poster size at a window width: a quarter of the width less the margins.
    static QSizeF itemSizeFor(double screenWidth);
    // The page background's colours from "colors"; empty for the plain background.
    static QList<QColor> gradientColors(const QString &colors);
    // A tab's embedded titles as list items.
    static QList<MovieListItem> itemsOf(const QList<Movie> &movies);
    static PlayerData playerDataFor(const MovieListItem &item);

    // The page's steps, as its controls run them.
    void getStudioDetail();
    void changeTab(const List &tab);
    void loadMore();
    void addList();
    void toggleSubscribe();
    void openItem(const MovieListItem &item);
    void closePage();

    // State.
    const std::optional<ChildItem> &detailItem() const { return m_detailItem; }
    qint64 selectedTabType() const { return m_selectedTabType; }
    bool actionLoading() const { return m_actionLoading; }
    bool isCollect() const { return m_isCollect; }
    bool isSubscribe() const { return m_isSubscribe; }
    const std::optional<StudioDetailModel> &detailModel() const { return m_detailModel; }
    bool loading() const { return m_paging.loading(); }
    bool hasMore() const { return m_paging.hasMore(); }
    qint64 page() const { return m_paging.page(); }
    const std::optional<QList<MovieListItem>> &list() const { return m_list; }
    QSizeF itemSize() const { return m_itemSize; }
    const std::optional<PlayerData> &movieDetailData() const { return m_detail->data(); }
    bool showMovieDetail() const { return m_detail->isShown(); }

    // Parts, for tests.
    QWidget *closeButton() const { return m_close; }
    QWidget *spinner() const { return m_spinner; }
    QScrollArea *contentScroll() const { return m_scroll; }
    QWidget *banner() const { return m_banner; }
    QWidget *nameLabel() const { return m_name; }
    PlaintButton *favouriteButton() const { return m_favourite; }
    PlaintButton *subscribeButton() const { return m_subscribe; }
    StudioMarkButton *favouriteFace() const { return m_favouriteFace; }
    StudioMarkButton *subscribeFace() const { return m_subscribeFace; }
    QWidget *tabStrip() const { return m_tabStrip; }
    // The tab buttons in order: the built ones (those in and near sight), nulls elsewhere.
    QList<PlaintButton *> tabButtons() const;
    LazyColumn *tabRow() const { return m_tabs; }
    FilterGrid *grid() const { return m_grid; }
    QWidget *emptyState() const { return m_empty; }
    QWidget *loadingRow() const { return m_loadingRow; }
    QWidget *endText() const { return m_endText; }
    QWidget *detailPage() const { return m_detail->page(); }

signals:
    void detailChanged(); // the details reply was handled
    void listChanged();   // a tab was chosen or a page handled
    void marksChanged();  // a favourite or subscribe reply was handled

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void getMovies(const ListPaging::Ticket &ticket);
    bool startAction();
    void buildLoaded();
    void applyWindowSizes();
    QWidget *buildTab(qsizetype index, QWidget *parent);
    void markTab(qsizetype index, QWidget *button) const;
    void updateTabMarks();
    void updateListArea();
    void checkLoadingRowInSight();

    std::optional<ChildItem> m_detailItem;
    Binding<bool> m_showDetail;
    qint64 m_selectedTabType = 1;
    bool m_actionLoading = false;
    bool m_isCollect = false;
    bool m_isSubscribe = false;
    std::optional<StudioDetailModel> m_detailModel;
    QSizeF m_itemSize;
    double m_gridWidth = 0; // the window width the grid's cells were made for
    std::optional<QList<MovieListItem>> m_list;
    ListPaging m_paging; // restarted by every tab change
    bool m_appeared = false;
    DetailOverlay *m_detail = nullptr;

    QVBoxLayout *m_column = nullptr;
    QWidget *m_close = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_spinner = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_header = nullptr;
    MyImageView *m_banner = nullptr;
    QWidget *m_name = nullptr;
    PlaintButton *m_favourite = nullptr;
    PlaintButton *m_subscribe = nullptr;
    StudioMarkButton *m_favouriteFace = nullptr;
    StudioMarkButton *m_subscribeFace = nullptr;
    QWidget *m_tabStrip = nullptr;
    LazyColumn *m_tabs = nullptr;
    FilterGrid *m_grid = nullptr;
    QWidget *m_listArea = nullptr;
    QWidget *m_empty = nullptr;
    QWidget *m_loadingRow = nullptr;
    QWidget *m_endText = nullptr;
};
