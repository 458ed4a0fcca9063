#pragma once

#include "app/Binding.h"
#include "models/HomeModels.h"
#include "models/PageModels.h"
#include "pages/DetailOverlay.h"
#include "pages/ListPaging.h"

#include <QJsonObject>
#include <QList>
#include <QSizeF>
#include <QWidget>
#include <functional>
#include <optional>

class PlaintButton;
class QLabel;
class QScrollArea;
class QStackedLayout;
class RecentGrid;

// The watch history ("recent") or the favourites ("collect"): a strip of type tabs and
// the titles of the chosen type as a paged poster grid; a title opens its detail page
// over the panel. A request that gets no reply closes the panel.
class RecentAndList : public QWidget
{
    Q_OBJECT
public:
    using DetailPageFactory = DetailOverlay::Factory;

    RecentAndList(Binding<bool> show, const QString &type, QWidget *parent = nullptr);
    ~RecentAndList() override;

    // What the panel's detail overlay shows (the one every browse page shares).
    static void setDetailPageFactory(DetailPageFactory factory);

    static constexpr int kPad = 26;
    static constexpr int kLimit = 20;
    static constexpr int kInset = 36;

    // The type tabs in the order they are made; the strip shows them reversed.
    static QList<TopTabItem> builtTabs();
    static QString titleFor(const QString &type);
    static QString pathFor(const QString &type);
    // A card's size for a window width: four columns beside the insets and pads.
    static QSizeF itemSizeFor(double screenWidth);
    // What a click on a title hands to the detail page; absent without a "movie_id".
    static std::optional<PlayerData> playerDataFor(const MovieListItem &item);

    // The panel's steps, as its controls run them.
    void initTabs();
    void changeTab(const TopTabItem &tab);
    void clickTab(const TopTabItem &tab); // refused while a request runs
    void nextPage();
    void openItem(const MovieListItem &item);
    void closePanel();

    // State.
    const QString &type() const { return m_type; }
    const std::optional<QList<MovieListItem>> &list() const { return m_list; }
    bool loading() const { return m_paging.loading(); }
    bool hasMore() const { return m_paging.hasMore(); }
    qint64 selectedTabId() const { return m_selectedTabId; }
    const std::optional<QList<TopTabItem>> &tabList() const { return m_tabList; }
    const QString &params() const { return m_params; }
    qint64 page() const { return m_paging.page(); }
    QSizeF itemSize() const { return m_itemSize; }
    const std::optional<PlayerData> &detailData() const { return m_detail->data(); }
    bool showDetail() const { return m_detail->isShown(); }

    // Parts, for tests.
    PlaintButton *closeButton() const { return m_close; }
    QLabel *titleLabel() const { return m_title; }
    QList<PlaintButton *> tabButtons() const { return m_tabButtons; }
    RecentGrid *grid() const { return m_grid; }
    QWidget *spinner() const { return m_spinner; }
    QWidget *emptyView() const { return m_empty; }
    QScrollArea *scroll() const { return m_scroll; }
    QWidget *loadingRow() const { return m_loadingRow; }
    QWidget *endText() const { return m_endText; }
    QWidget *detailPage() const { return m_detail->page(); }

signals:
    void listChanged(); // a page was handled or the list was cleared

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void getList(const ListPaging::Ticket &ticket);
    void handleReply(const std::optional<QJsonObject> &reply, const ListPaging::Ticket &ticket);
    void failed();
    void rebuildTabs();
    void updateContent();
    void checkLoadingRowInSight();

    Binding<bool> m_show;
    QString m_type;
    std::optional<QList<MovieListItem>> m_list;
    QSizeF m_itemSize;
    qint64 m_selectedTabId = 0;
    std::optional<QList<TopTabItem>> m_tabList;
    QString m_params;
    ListPaging m_paging; // restarted by each tab change
    bool m_started = false;

    PlaintButton *m_close = nullptr;
    QLabel *m_title = nullptr;
    QWidget *m_tabStrip = nullptr;
    QList<PlaintButton *> m_tabButtons;
    QStackedLayout *m_stack = nullptr;
    QWidget *m_spinner = nullptr;
    QWidget *m_empty = nullptr;
    QScrollArea *m_scroll = nullptr;
    RecentGrid *m_grid = nullptr;
    QWidget *m_loadingRow = nullptr;
    QWidget *m_endText = nullptr;
    DetailOverlay *m_detail = nullptr;
};
