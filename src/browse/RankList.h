#pragma once

#include "browse/RankRow.h"
#include "models/HomeModels.h"
#include "models/RankSearchModels.h"
#include "pages/ListPaging.h"

#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

class DetailOverlay;
class LazyColumn;
class ObserverdParam;
class QScrollArea;
class QStackedLayout;
class QVBoxLayout;
class RankTabStrip;
class ResizeThrottle;

// The ranking lists laid over the home screen: the titles of a day ("today"), the
// recommended titles ("recommend") or the rankings of a period ("rank"), as showRank's
// param asks, each narrowed by a strip of content types. The list is a column of wide
// rank rows that grows page by page as its end comes into view; a row opens the title's
// detail page over the list. The panel closes by clearing showRank's show: from its
// close button, or when a request gets no usable reply.
class RankList : public QWidget
{
    Q_OBJECT
public:
    using Clock = std::function<QDateTime()>;

    explicit RankList(ObserverdParam *showRank, QWidget *parent = nullptr);
    ~RankList() override;

    // What "now" is for the day strip; the system clock unless set (tests).
    static void setClock(Clock clock);

    static constexpr int kLimit = 20;
    static constexpr int kPad = 36;         // around the header, beside and between the rows
    static constexpr int kThrottleMs = 300; // width changes resize the rows at most this often

    // What a click on a row hands to the detail page.
    static PlayerData playerDataFor(const RankListItem &item);

    // The panel's steps, as its task and controls run them.
    void initTabs();
    void reloadList();
    void loadMore();
    void selectExtraTab(int position);
    void selectTypeTab(int position);
    void openTitle(const RankListItem &item);
    void closePanel();

    // State.
    const QString &kind() const { return m_kind; }
    const std::optional<QList<TopTabItem>> &extraTabs() const { return m_extraTabs; }
    const std::optional<QList<TopTabItem>> &typeTabs() const { return m_typeTabs; }
    int extraTabIndex() const { return m_extraTabIndex; }
    int typeTabIndex() const { return m_typeTabIndex; }
    const std::optional<QList<RankListItem>> &list() const { return m_list; }
    bool loading() const { return m_paging.loading(); }
    bool hasMore() const { return m_paging.hasMore(); }
    const QString &params() const { return m_params; }
    qint64 page() const { return m_paging.page(); }
    int limit() const { return kLimit; }
    const std::optional<PlayerData> &detailData() const;
    bool showDetail() const;
    const RankRowMetrics &metrics() const { return m_metrics; }

    // Parts, for tests.
    QWidget *closeButton() const { return m_close; }
    RankTabStrip *extraStrip() const { return m_extraStrip; }
    RankTabStrip *typeStrip() const { return m_typeStrip; }
    QWidget *spinner() const { return m_spinner; }
    QWidget *emptyView() const { return m_empty; }
    QScrollArea *contentScroll() const { return m_scroll; }
    LazyColumn *rows() const { return m_rows; }
    // The built row of a list position, or null.
    RankRow *row(qsizetype position) const;
    // The rank number drawn beside a built row ("rank" only), or null.
    QWidget *rankNumber(qsizetype position) const;
    QWidget *loadingRow() const { return m_loadingRow; }
    QWidget *endText() const { return m_endText; }
    QWidget *detailPage() const;

signals:
    void listChanged(); // a page was handled or the list was cleared

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void loadList(const ListPaging::Ticket &ticket);
    void failRequest();
    void buildHeader();
    void updateContent();
    void updateSelectionMarks();
    void checkLoadingRowInSight();
    void resizeRows();
    QWidget *buildEntry(qsizetype position, QWidget *parent);

    ObserverdParam *m_showRank;
    QString m_kind;
    std::optional<QList<TopTabItem>> m_extraTabs;
    std::optional<QList<TopTabItem>> m_typeTabs;
    int m_extraTabIndex = 0;
    int m_typeTabIndex = 0;
    std::optional<QList<RankListItem>> m_list;
    QString m_params;
    RankRowMetrics m_metrics;
    ListPaging m_paging;
    bool m_started = false;
    bool m_closing = false;

    DetailOverlay *m_detail = nullptr;
    ResizeThrottle *m_throttle = nullptr;
    QVBoxLayout *m_rootLayout = nullptr;
    QWidget *m_header = nullptr;
    QWidget *m_close = nullptr;
    RankTabStrip *m_extraStrip = nullptr;
    RankTabStrip *m_typeStrip = nullptr;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    LazyColumn *m_rows = nullptr;
    QWidget *m_footer = nullptr;
    QWidget *m_loadingRow = nullptr;
    QWidget *m_endText = nullptr;
};
