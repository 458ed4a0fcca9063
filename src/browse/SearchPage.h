#pragma once

#include "app/Binding.h"
#include "browse/SearchSizes.h"
#include "models/FilterStudioModels.h"
#include "models/HomeModels.h"
#include "models/RankSearchModels.h"
#include "pages/DetailOverlay.h"
#include "pages/ListPaging.h"

#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

class FilterGrid;
class MyTextField;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

// Looks titles up by name or by the initials of the name: a search field over the
// service's suggestion sections, which give way to a grid of matching titles that grows
// page by page as its end comes into view. A title opens in the page's own detail
// overlay, without a search link there, so searches do not nest.
//
// Only the reply to the latest query fills the list: a reply to an earlier query, or
// to a page asked for before the list was cleared, is dropped.
class SearchPage : public QWidget
{
    Q_OBJECT
public:
    SearchPage(Binding<bool> show, QWidget *parent = nullptr);
    ~SearchPage() override;

    static constexpr int kPageSize = 24;
    static constexpr int kVInset = 22;
    static constexpr int kFieldWidth = 700;
    static constexpr int kLineSpacing = 36; // between result lines

    // The result request for a page of a query; the query is one encoded value.
    static QString resultPath(qint64 page, const QString &query);
    // The body's width at a page width (the page less its side insets).
    static double bodyWidth(double pageWidth);

    // The page's steps, as its controls run them.
    void getSearchInfo();
    void cancelFocus();
    void searchDone();
    void loadMore();
    void computeItemSizes(double x);
    void openTitle(const PlayerData &data);
    void setSearchText(const QString &text); // as typing into the field does

    // State.
    const QString &searchText() const { return m_searchText; }
    bool searchFocus() const { return m_searchFocus; }
    const std::optional<QList<SearchInfo>> &searchInfo() const { return m_searchInfo; }
    const QString &finalText() const { return m_finalText; }
    const std::optional<QList<SearchResultItem>> &list() const { return m_list; }
    bool loading() const { return m_infoLoading || m_paging.loading(); }
    bool hasMore() const { return m_paging.hasMore(); }
    qint64 page() const { return m_paging.page(); }
    const SearchSizes &sizes() const { return m_sizes; }
    QSizeF itemSize() const { return m_sizes.itemSize; }
    QSizeF threeItemSize() const { return m_sizes.threeItemSize; }
    int columns() const { return m_sizes.columns; }
    const std::optional<PlayerData> &detailData() const { return m_detail->data(); }
    bool showDetail() const { return m_detail->isShown(); }

    // Parts, for tests.
    QWidget *closeButton() const { return m_close; }
    MyTextField *field() const { return m_field; }
    QWidget *spinner() const { return m_spinner; }
    QScrollArea *contentScroll() const { return m_scroll; }
    QList<FilterGrid *> sectionGrids() const { return m_sectionGrids; }
    QList<QWidget *> sectionHeadings() const { return m_sectionHeadings; }
    QWidget *suggestions() const { return m_suggestions; }
    FilterGrid *grid() const { return m_grid; }
    QWidget *loadingRow() const { return m_loadingRow; }
    QWidget *endText() const { return m_endText; }
    QWidget *emptyState() const { return m_empty; }
    QWidget *detailPage() const { return m_detail->page(); }

signals:
    void listChanged(); // a result page was handled or the list was cleared
    void suggestionsChanged();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void search(const ListPaging::Ticket &ticket);
    void handleResultPage(const std::optional<QJsonObject> &reply, const ListPaging::Ticket &ticket);
    void clearList();
    void buildBar(QVBoxLayout *column);
    void buildContent();
    void rebuildSuggestions();
    void placeBody();
    void applyWindowSizes();
    void updateContent();
    void checkLoadingRowInSight();
    void openRecord(const FilterMovieList &record);

    Binding<bool> m_show;
    SearchSizes m_sizes;
    QString m_searchText;
    bool m_searchFocus = false;
    std::optional<QList<SearchInfo>> m_searchInfo;
    QString m_finalText;
    std::optional<QList<SearchResultItem>> m_list;
    bool m_infoLoading = true; // the suggestions are asked for as the page appears
    ListPaging m_paging;       // restarted whenever the list is cleared
    bool m_appeared = false;
    DetailOverlay *m_detail = nullptr;

    QWidget *m_body = nullptr;
    QWidget *m_fieldBox = nullptr;
    QWidget *m_close = nullptr;
    MyTextField *m_field = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_spinner = nullptr;
    QScrollArea *m_scroll = nullptr;
    QWidget *m_suggestions = nullptr;
    QVBoxLayout *m_suggestionsLayout = nullptr;
    QList<FilterGrid *> m_sectionGrids;
    QList<QWidget *> m_sectionHeadings;
    QWidget *m_results = nullptr;
    FilterGrid *m_grid = nullptr;
    QWidget *m_footer = nullptr;
    QWidget *m_loadingRow = nullptr;
    QWidget *m_endText = nullptr;
    QWidget *m_empty = nullptr;
};
