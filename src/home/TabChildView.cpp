/*
 * Builds the home body: a bar of category buttons, a fixed gap, and a scroll area holding a
 * spinner, a lazily built column of feed rows and a footer. On first show it fetches the
 * categories, appends the All tab and selects the first entry. Each selection resets the paging
 * state, bumps m_selection and requests page 1; replies replace or extend m_tabData, which the
 * LazyColumn reads by index through rowView and rowHeightEstimate. The loading row coming into
 * view asks for the next page, and width changes are debounced through m_relayout into resizeRows.
 */
#include "home/TabChildView.h"

#include "app/Log.h"
#include "app/StorageUtil.h"
#include "app/StringExt.h"
#include "home/CategoryTabButton.h"
#include "home/RowBuilder.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "widgets/BusyIndicator.h"
#include "widgets/FeedParts.h"
#include "widgets/Fonts.h"
#include "widgets/LazyColumn.h"
#include "widgets/MyImageView.h"
#include "widgets/SizeRule.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {
// One static shared by every TabChildView, so setting it affects views built before as well as
// after; while it is empty the All tab shows only a loading row.
TabChildView::FilterPageFactory &filterPageFactory()
{
    static TabChildView::FilterPageFactory factory;
    return factory;
}

} // namespace

TabChildView::TabChildView(OpenDetail openDetail, TabChange tabChange, OpenStudioDetail openStudioDetail,
                           ObserverdParam *showRank, QWidget *parent)
    : QWidget(parent), m_openDetail(std::move(openDetail)), m_tabChange(std::move(tabChange)),
      m_openStudioDetail(std::move(openStudioDetail)), m_showRank(showRank)
{
    // The root order is bar, gap, scroll area; setShowFilter inserts the filter page at the scroll
    // area's index, so it takes the feed's place below the gap.
    m_rootLayout = new QVBoxLayout(this);
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    m_rootLayout->setSpacing(8);

    m_bar = new QWidget(this);
    m_barLayout = new QHBoxLayout(m_bar);
    m_barLayout->setContentsMargins(0, 0, 0, 0);
    m_barLayout->setSpacing(0);
    m_rootLayout->addWidget(m_bar);

    m_gap = new QWidget(this);
    m_gap->setFixedHeight(qRound(sizeRule(16)));
    m_rootLayout->addWidget(m_gap);

    m_feed = new QWidget;
    m_feedLayout = new QVBoxLayout(m_feed);
    m_feedLayout->setContentsMargins(0, 0, 0, 0);
    m_feedLayout->setSpacing(0);
    m_scroll = bareScrollArea(m_feed, this);
    m_rootLayout->addWidget(m_scroll, 1);

    // The feed stacks spinner, rows and footer, then a stretch that keeps short content at the
    // top.
    m_spinner = new QWidget(m_feed);
    auto *spinnerLayout = new QVBoxLayout(m_spinner);
    spinnerLayout->addWidget(new BusyIndicator(m_spinner), 0, Qt::AlignCenter);
    m_feedLayout->addWidget(m_spinner);

    // Both callbacks index m_tabData directly, so the column must never hold more rows than
    // m_tabData; showRows clears the column before swapping the data for this reason. The estimate
    // uses m_size, which is only set from the first show on.
    m_rows = new LazyColumn(
        [this](qsizetype index, QWidget *parent) {
            return rowView(m_tabData.at(index), feedContext(), parent);
        },
        [this](qsizetype index) { return rowHeightEstimate(m_tabData.at(index), m_size.width()); }, m_feed);
    m_feedLayout->addWidget(m_rows);

    m_footer = new QWidget(m_feed);
    auto *footerLayout = new QVBoxLayout(m_footer);
    footerLayout->setContentsMargins(0, 16, 0, 16);
    m_loadingRow = feedLoadingRow(m_footer);
    footerLayout->addWidget(m_loadingRow);
    // The end text replaces the loading row once m_noMoreData is set; updateFooter shows exactly
    // one of the two inside the footer.
    m_endText = feedFooterText(QStringLiteral("مۇشۇنچىلىك بوسا بولا ~"), m_footer);
    m_endText->setAlignment(Qt::AlignCenter);
    footerLayout->addWidget(m_endText);
    m_feedLayout->addWidget(m_footer);
    m_feedLayout->addStretch(1);

    // Both start hidden; updateFooter later picks the spinner or the footer by width and by
    // whether data is present.
    m_spinner->hide();
    m_footer->hide();

    // Rows built above the part in sight may differ from their estimate: what is in sight
    // stays where it is.
    followScroll(m_rows, m_scroll, m_feedLayout);
    // A range change re-checks as well as a scroll, because content can grow or shrink under a
    // loading row without the user scrolling.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &TabChildView::checkLoadingRowVisible);
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this,
            &TabChildView::checkLoadingRowVisible);

    // Restarted on every width change, so a drag resize leads to a single resizeRows call 350 ms
    // after the last change.
    m_relayout.setSingleShot(true);
    m_relayout.setInterval(350); // after the window has passed the new width on to Consts
    connect(&m_relayout, &QTimer::timeout, this, &TabChildView::resizeRows);
}

void TabChildView::setFilterPageFactory(FilterPageFactory factory)
{
    filterPageFactory() = std::move(factory);
}

// The id -1 marks this tab: tapTab shows the filter page for it instead of selecting a category,
// and firstAppearance appends it after the fetched categories.
TabItem TabChildView::allTab()
{
    TabItem all;
    all.text = QStringLiteral("بارلىق");
    all.id = -1;
    all.movieType = -1;
    return all;
}

// The bar layout ends with a stretch that has no widget, so an index equal to the number of
// categories also yields null.
QWidget *TabChildView::tabButton(int index) const
{
    if (index < 0 || index >= m_barLayout->count())
        return nullptr;
    return m_barLayout->itemAt(index)->widget();
}

// A snapshot of the current size and callbacks for each row; rows built at different times may
// have seen different sizes, which resizeRows reconciles.
FeedContext TabChildView::feedContext() const
{
    return FeedContext{m_size, m_openDetail, m_openStudioDetail, m_showRank};
}

void TabChildView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show starts loading, so categories are fetched once per view.
    if (!m_appeared) {
        m_appeared = true;
        firstAppearance();
    }
}

void TabChildView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSizeF newSize = size();
    // Before the first show m_size is left alone; firstAppearance takes it from the widget.
    if (!m_appeared)
        return;
    // A change under one pixel is not a width change: 375.0 to 375.4 keeps the rows as built,
    // though the new size is still stored.
    const bool widthChanged = qAbs(newSize.width() - m_size.width()) >= 1;
    m_size = newSize;
    // The filter page is kept 60 pixels shorter than the view, clamped at zero.
    if (m_showFilter && m_filterPage && filterPageFactory())
        m_filterPage->setFixedHeight(qMax(0, int(m_size.height()) - 60));
    if (widthChanged && !m_tabData.isEmpty())
        m_relayout.start(); // rows are laid out for a width: fit them once it settles
    // With no data the spinner is fixed to m_size, so it is rebuilt at once to follow the new
    // size.
    if (m_tabData.isEmpty())
        rebuildFeed();
}

void TabChildView::firstAppearance()
{
    // m_size must be set before the callback, since selectTab reaches rebuildFeed, which adds rows
    // only above 100 pixels of width.
    m_size = size();
    // Runs whether the fetch failed or not, so the bar is always built; with nothing fetched,
    // m_cats holds only the All tab and that is what index 0 selects.
    getCats([this] {
        m_cats.append(allTab());
        rebuildBar();
        selectTab(0);
    });
}

void TabChildView::getCats(std::function<void()> then)
{
    Http::get(QStringLiteral("/tvapi/Index/getCats"), this, [this, then](const Http::Reply &reply) {
        // The guard calls then on every return path below, including failed and malformed replies.
        auto finish = qScopeGuard([&then] { then(); });
        if (!reply) {
            logLine(QStringLiteral("TabList 请求失败!"));
            return;
        }
        // A reply without success or without an object under data leaves m_cats unchanged.
        if (!Http::isSuccess(*reply) || !reply->value(QStringLiteral("data")).isObject())
            return;
        const QJsonValue rawCats =
            reply->value(QStringLiteral("data")).toObject().value(QStringLiteral("cats"));
        const QJsonArray catsList = rawCats.isArray() ? rawCats.toArray() : QJsonArray();
        const QString text = anyArrayToJsonText(catsList);
        const auto decoded = toModelList<TabItem>(text);
        if (!decoded)
            return;
        // An empty list neither replaces m_cats nor is saved, so whatever list was held before
        // stays.
        if (!decoded->isEmpty()) {
            StorageUtil::saveCatsData(catsList);
            m_cats = *decoded;
        }
        logLine(QStringLiteral("TabList 请求ok!"));
    });
}

void TabChildView::selectTab(int index)
{
    // Selecting the current index again does nothing, so a tap on the selected tab does not reload
    // it.
    if (index == m_catIndex || index < 0 || index >= m_cats.size())
        return;
    m_catIndex = index;
    // Cleared so loadData is not blocked by the previous category's request still in flight; that
    // reply is dropped by the selection check.
    m_loadingData = false;
    m_noMoreData = false;
    m_page = 1;
    m_cat = m_cats.at(index);
    m_lastId = 0;
    ++m_selection;
    // Empty rows bring up the full-size spinner while page 1 loads.
    showRows({});
    // Told after the feed has been reset and its first request is on its way.
    QTimer::singleShot(0, this, [this] {
        if (m_cat && m_tabChange)
            m_tabChange(*m_cat);
    });
    loadData(1);
}

// n is the page number to request; m_loadingData allows only one request at a time.
void TabChildView::loadData(int n)
{
    if (m_loadingData || !m_cat)
        return;
    m_loadingData = true;
    const qint64 catId = m_cat->id;
    QString path = QStringLiteral("/tvapi/Index/getTabData?id=%1&page=%2").arg(catId).arg(n);
    // last_id is sent only when the previous page held a ui_type 20 row; it carries the id of the
    // last such row.
    if (m_lastId >= 1)
        path = appendParams(QStringLiteral("last_id=%1").arg(m_lastId), path);
    logLine(path);
    const quint64 selection = m_selection;
    Http::get(path, this, [this, n, catId, selection](const Http::Reply &reply) {
        if (selection != m_selection)
            return; // another category was selected meanwhile; its own request is the one that counts
        if (!reply) {
            logLine(QStringLiteral("TabData 请求失败!"));
            m_loadingData = false;
            return;
        }
        const QJsonValue data = reply->value(QStringLiteral("data"));
        const QJsonValue rows = data.toObject().value(QStringLiteral("data"));
        // The rows must form an array of objects; an empty array passes. For example [{...}, 3]
        // fails, and the page is dropped with the loading flag cleared.
        bool rowsAreObjects = rows.isArray();
        for (const QJsonValue &row : rows.toArray())
            rowsAreObjects = rowsAreObjects && row.isObject();
        if (!Http::isSuccess(*reply) || !data.isObject() || !rowsAreObjects) {
            m_loadingData = false;
            return;
        }
        const QJsonValue currentValue = data.toObject().value(QStringLiteral("current_page"));
        // A missing or non-numeric current_page counts as 1, so such a reply replaces the feed
        // instead of appending to it.
        const int currentPage = currentValue.isDouble() ? currentValue.toInt() : 1;
        const auto decoded = toModelList<HomeItem>(anyArrayToJsonText(rows.toArray()));
        if (!decoded) {
            m_loadingData = false;
            return;
        }
        // An empty page marks the end: the end text replaces the loading row, and loadMore stops
        // until another category is selected.
        if (decoded->isEmpty()) {
            m_page = currentPage;
            m_loadingData = false;
            m_noMoreData = true;
            logLine(QStringLiteral("TabData 所有数据读取完毕! %1!").arg(m_page));
            updateFooter();
            emit feedChanged();
            return;
        }
        // Reset on every page, so a page without a ui_type 20 row drops last_id from the next
        // request.
        m_lastId = 0;
        for (const HomeItem &row : *decoded) {
            if (row.uiType == 20)
                m_lastId = row.id;
        }
        // Page 1 replaces the feed and is cached per category. Later pages append, and only the
        // new tail joins the column: with 12 rows held and 8 arriving, from is 12 and the column
        // grows by 8.
        if (currentPage == 1) {
            StorageUtil::saveTabData(catId, rows);
            m_noMoreData = false;
            showRows(*decoded);
        } else {
            const qsizetype from = m_tabData.size();
            m_tabData.append(*decoded);
            appendRows(from);
        }
        // m_page records the requested n rather than current_page; loadMore asks for m_page + 1.
        m_page = n;
        m_loadingData = false;
        logLine(QStringLiteral("TabData 请求ok 页数:%1 数量:%2!").arg(m_page).arg(m_tabData.size()));
        // A short page may leave the loading row in sight: it then asks for the next one.
        m_loadingRowWasVisible = false;
        updateFooter();
        // The rows count in the layout at once, and the ones in sight are there to show.
        m_feedLayout->activate();
        m_rows->updateRows();
        // The first page may arrive while the home screen is still sliding in: its
        // posters are fetched now, not as each one crosses the window's edge.
        if (currentPage == 1)
            MyImageView::prefetch(m_rows);
        emit feedChanged();
        QTimer::singleShot(0, this, [this] {
            // Rows just added are placed only when their layout request comes round; place
            // them now, or the loading row is judged where it stood before they came.
            // Scrolling needs none of this, so it stays off the scroll path.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            checkLoadingRowVisible();
        });
    });
}

void TabChildView::loadMore()
{
    // Ignored while a request runs or after the end, so repeated visibility triggers cannot send
    // duplicate requests.
    if (!m_loadingData && !m_noMoreData)
        loadData(m_page + 1);
}

void TabChildView::tapTab(int index)
{
    if (index < 0 || index >= m_cats.size())
        return;
    const TabItem tab = m_cats.at(index);
    // The All tab only swaps the feed for the filter page and reports the tab; m_catIndex stays
    // put, so going back to the earlier category is a no-op in selectTab and its feed is kept.
    if (tab.id == -1) {
        m_selectedTabIndex = index;
        setShowFilter(true);
        rebuildBar();
        if (m_tabChange)
            m_tabChange(tab);
        return;
    }
    // selectTab runs on the next turn of the event loop, after the filter page is hidden and the
    // bar rebuilt.
    QTimer::singleShot(0, this, [this, index] { selectTab(index); });
    setShowFilter(false);
    m_selectedTabIndex = index;
    rebuildBar();
}

void TabChildView::setShowFilter(bool show)
{
    // The early return keeps a second request to show from creating another filter page.
    if (m_showFilter == show)
        return;
    m_showFilter = show;
    if (show) {
        if (filterPageFactory()) {
            // Through the binding the page reads whether it is shown and can close itself by
            // writing false, which comes back here.
            Binding<bool> binding([this] { return m_showFilter; }, [this](bool v) { setShowFilter(v); });
            m_filterPage = filterPageFactory()(binding, m_openDetail, this);
        }
        if (m_filterPage) {
            m_scroll->hide();
            // Inserted with stretch 1 at the scroll area's index, it takes the feed's place.
            m_rootLayout->insertWidget(m_rootLayout->indexOf(m_scroll), m_filterPage, 1);
            m_filterPage->setFixedHeight(qMax(0, int(m_size.height()) - 60));
            m_filterPage->show();
        } else {
            // No filter page yet: the feed area waits with its loading row.
            m_scroll->hide();
            // A placeholder held in the same QPointer, so hiding removes it the same way as a real
            // page.
            m_filterPage = new QWidget(this);
            auto *layout = new QVBoxLayout(m_filterPage);
            layout->addStretch();
            layout->addWidget(feedLoadingRow(m_filterPage));
            layout->addStretch();
            m_rootLayout->insertWidget(m_rootLayout->indexOf(m_scroll), m_filterPage, 1);
        }
    } else {
        if (m_filterPage) {
            m_filterPage->hide();
            // The pointer is cleared at once, so resizeEvent and filterPage stop seeing the page
            // before deferred deletion removes it.
            m_filterPage->deleteLater();
            m_filterPage = nullptr;
        }
        m_scroll->show();
        // Deferred so the shown scroll area is laid out before the loading row's position is
        // judged.
        QTimer::singleShot(0, this, &TabChildView::checkLoadingRowVisible);
    }
}

void TabChildView::rebuildBar()
{
    // Removes the buttons and the trailing stretch. Deletion is deferred because this can run
    // inside a button's own click through tapTab.
    while (QLayoutItem *item = m_barLayout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
    for (int i = 0; i < m_cats.size(); ++i) {
        auto *button = new CategoryTabButton(m_cats.at(i), i == m_selectedTabIndex, m_bar);
        connect(button, &QAbstractButton::clicked, this, [this, i] { tapTab(i); });
        m_barLayout->addWidget(button);
    }
    // The stretch after the buttons packs them toward the start of the bar.
    m_barLayout->addStretch(1);
}

void TabChildView::showRows(QList<HomeItem> rows)
{
    // The column lets go of the rows built from the old data before that data goes.
    m_rows->clear();
    m_tabData = std::move(rows);
    rebuildFeed();
}

void TabChildView::rebuildFeed()
{
    m_rows->clear();
    // With no data, the spinner takes the whole view and the feed scrolls back to the top.
    if (m_tabData.isEmpty()) {
        m_spinner->setFixedSize(m_size.toSize());
        m_scroll->verticalScrollBar()->setValue(0);
    }
    appendRows(0);
    updateFooter();
}

void TabChildView::appendRows(qsizetype from)
{
    // At 100 pixels of width or less nothing is added, leaving the column shorter than m_tabData;
    // resizeRows detects that mismatch and rebuilds.
    if (m_size.width() <= 100)
        return;
    m_rows->append(m_tabData.size() - from);
}

void TabChildView::resizeRows()
{
    // Built rows are fitted in place where resizeRow can; the rest are rebuilt only after the
    // walk, so forEachBuilt is not disturbed while it runs.
    if (m_rows->count() != m_tabData.size() || m_size.width() <= 100) {
        rebuildFeed(); // the rows were never added at the old width, or there is no room now
        return;
    }
    const FeedContext context = feedContext();
    QList<qsizetype> anew;
    m_rows->forEachBuilt([&](qsizetype index, QWidget *row) {
        if (!resizeRow(row, m_tabData.at(index), context))
            anew.append(index);
    });
    for (qsizetype index : std::as_const(anew))
        m_rows->rebuild(index);
    // Estimates for unbuilt rows are redone for the new width before the rows in sight are
    // updated.
    m_rows->reestimate();
    m_rows->updateRows();
}

void TabChildView::updateFooter()
{
    // The spinner and footer never show together: the spinner when data is empty, the footer when
    // it is not, and neither at 100 pixels or less.
    const bool drawFeed = m_size.width() > 100 && !m_tabData.isEmpty();
    m_footer->setVisible(drawFeed);
    m_loadingRow->setVisible(!m_noMoreData);
    m_endText->setVisible(m_noMoreData);
    m_spinner->setVisible(m_size.width() > 100 && m_tabData.isEmpty());
}

void TabChildView::checkLoadingRowVisible()
{
    // Hidden or covered states reset the edge flag, so the row's next appearance counts as a new
    // entry.
    if (m_showFilter || !m_loadingRow->isVisibleTo(this) || !m_footer->isVisibleTo(this)) {
        m_loadingRowWasVisible = false;
        return;
    }
    QWidget *viewport = m_scroll->viewport();
    // The row's rectangle in viewport coordinates; for example, a row mapped to y 790 and 40 tall
    // in an 800-high viewport intersects and counts as visible.
    const QRect inViewport(m_loadingRow->mapTo(viewport, QPoint(0, 0)), m_loadingRow->size());
    const bool visible = inViewport.intersects(viewport->rect());
    // Only the step from out of sight to in sight asks for more, so a row that stays visible while
    // scrolling asks once.
    if (visible && !m_loadingRowWasVisible)
        loadMore();
    m_loadingRowWasVisible = visible;
}

QList<QWidget *> TabChildView::rowWidgets() const
{
    return m_rows->rows();
}
