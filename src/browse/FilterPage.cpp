/*
 * Runs the filter page: a category column on the left and, in a stacked pane, a spinner until the
 * filter options arrive. After that the pane shows a scrolled column of lazily built tag rows
 * above a FilterGrid and its footer. The first show is deferred one event-loop turn, so the page
 * sizes the grid and requests the options at its real width. Later resizes pass through a
 * ResizeThrottle to recalcItemSize. Each category or tag choice rebuilds m_params and reloads the
 * list from its first page through ListPaging, whose tickets let only the newest reload's replies
 * count. More pages are requested when the loading row under the grid comes into sight.
 */
#include "browse/FilterPage.h"

#include "app/Consts.h"
#include "app/Log.h"
#include "browse/FilterCategoryButton.h"
#include "browse/FilterGrid.h"
#include "browse/FilterQuery.h"
#include "browse/FilterTagButton.h"
#include "browse/ResizeThrottle.h"
#include "models/PageModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "pages/DetailOverlay.h"
#include "widgets/Colors.h"
#include "widgets/FeedParts.h"
#include "widgets/Fonts.h"
#include "widgets/LazyColumn.h"
#include "widgets/OnScreenTracker.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundCloseButton.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"
#include "widgets/StripScrollArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor kColumnFill(0x44, 0x5f, 0x9b);
constexpr int kColumnPadding = 26;
constexpr int kEntryGap = 36;
constexpr int kListGap = 36;
constexpr int kTagRowMargin = 4; // above and below a row of tags

} // namespace

FilterPage::FilterPage(Binding<bool> show, bool showClose, OpenDetail openDetailCaller, QWidget *parent)
    : QWidget(parent), m_show(std::move(show)), m_showClose(showClose),
      m_openDetailCaller(std::move(openDetailCaller))
{
    // paintEvent fills the whole rect, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_detail = new DetailOverlay(this);
    // sizeChanged offers each body size here, and the throttle passes the width on to
    // recalcItemSize.
    m_throttle = new ResizeThrottle(
        kThrottleMs, [this](const QSizeF &size) { recalcItemSize(size.width()); }, this);

    m_body = new QWidget(this);
    auto *row = new QHBoxLayout(m_body);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    buildColumn();
    row->addWidget(m_column, 0, Qt::AlignVCenter);
    // This is the same kGap that FilterGridMetrics::compute takes off the body width, so the
    // computed pane matches the pane laid out here.
    row->addSpacing(FilterGridMetrics::kGap);
    auto *pane = new QWidget(m_body);
    m_paneStack = new QStackedLayout(pane);
    row->addWidget(pane, 1);
    buildPane();
    // There is no list yet, so this shows the list spinner and hides the list area.
    updateListArea();
    applyWindowSizes();
    // Once a new window width has settled: the gap, the tags and the grid's spacing, which
    // come from it, as a page opened at that width has them.
    followWindowSize(this, [this] { applyWindowSizes(); });
}

void FilterPage::applyWindowSizes()
{
    // A spacer's new size takes effect only once its layout is invalidated, which the end of this
    // method does.
    m_rowsGap->changeSize(0, qRound(sizeRule(16)), QSizePolicy::Minimum, QSizePolicy::Fixed);
    // The tags' text size follows the window: the built tags take it, the rows their new
    // height, and the tags not built yet their new estimates.
    m_tagMetrics = FilterTagButton::rowMetrics();
    for (LazyColumn *strip : std::as_const(m_tagStrips)) {
        if (strip) {
            strip->forEachBuilt(
                [](qsizetype, QWidget *tag) { static_cast<FilterTagButton *>(tag)->applyWindowSizes(); });
            fitTagStrip(strip);
            strip->reestimate();
        }
    }
    m_rows->parentWidget()->layout()->invalidate();
    // Before the first appearance, the deferred call in showEvent does the first sizing instead.
    if (m_appeared)
        recalcItemSize(bodySize().width());
}

void FilterPage::fitTagStrip(LazyColumn *strip) const
{
    // The strip and its scroll area both get fixed heights, so a row keeps one tag's height plus
    // its margins whatever it holds.
    strip->setFixedHeight(m_tagMetrics.height);
    // The strip lies in its scroll area's viewport.
    if (auto *scroll = qobject_cast<StripScrollArea *>(strip->parentWidget()->parentWidget()))
        scroll->setFixedHeight(m_tagMetrics.height + 2 * kTagRowMargin);
}

FilterPage::~FilterPage()
{
    // The shared tracker's watch on the loading row is dropped before the page's children are
    // destroyed.
    OnScreenTracker::instance().unwatch(m_loadingRow);
}

void FilterPage::setDetailPageFactory(DetailPageFactory factory)
{
    // The factory is static, so it applies to every DetailOverlay and not only this page's.
    DetailOverlay::setFactory(std::move(factory));
}

void FilterPage::buildColumn()
{
    m_column = new RoundedCorners(kColumnFill, 16, 16, 16, 16, m_body);
    m_column->setFixedWidth(int(kLeftW));
    auto *layout = new QVBoxLayout(m_column);
    layout->setContentsMargins(0, kColumnPadding, 0, kColumnPadding);
    layout->setSpacing(0);
    // Without showClose, m_close stays null and nothing on this page clears m_show.
    if (m_showClose) {
        PlaintButton *close = roundCloseButton(32, QColor(255, 255, 255, 77), m_column, 16);
        connect(close, &QAbstractButton::clicked, this, &FilterPage::closePanel);
        layout->addWidget(close, 0, Qt::AlignHCenter);
        layout->addSpacing(kColumnPadding);
        m_close = close;
    }
    m_columnEntries = new QWidget;
    auto *entries = new QVBoxLayout(m_columnEntries);
    entries->setContentsMargins(0, 0, 0, 0);
    entries->setSpacing(0);
    m_columnScroll = bareScrollArea(m_columnEntries, m_column);
    layout->addWidget(m_columnScroll, 1);
}

void FilterPage::buildPane()
{
    QWidget *pane = m_paneStack->parentWidget();
    // This is index 0 of the stack. rebuildOptions switches to the content at index 1 once the
    // options are decoded, so a failed options request leaves the spinner showing.
    m_paneStack->addWidget(feedSpinner(pane)); // until the options arrive

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_rows = new QWidget(content);
    m_rowsLayout = new QVBoxLayout(m_rows);
    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(Metrics::defaultSpacing);
    column->addWidget(m_rows);
    m_rowsGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addSpacerItem(m_rowsGap);

    m_listSpinner = feedSpinner(content);
    m_listSpinner->setFixedHeight(160);
    column->addWidget(m_listSpinner);

    m_listArea = new QWidget(content);
    auto *list = new QVBoxLayout(m_listArea);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    m_grid = new FilterGrid([this](const FilterMovieList &record) { openTitle(record); }, m_listArea);
    // m_metrics still holds its defaults here (itemW 0), so the grid builds no cells until
    // recalcItemSize gives it a width.
    m_grid->setMetrics(m_metrics);
    list->addWidget(m_grid);
    list->addSpacing(kListGap);

    m_footer = new QWidget(m_listArea);
    auto *footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    m_loadingRow = feedLoadingRow(m_footer);
    m_loadingRow->layout()->setSpacing(10);
    footer->addWidget(m_loadingRow);
    // Shown, with the loading row hidden, once paging reports no more pages.
    QLabel *endText = feedFooterText(QStringLiteral("مۇشۇنچىلىك بوسا بولا ~"), m_footer);
    endText->setAlignment(Qt::AlignCenter);
    m_endText = endText;
    footer->addWidget(m_endText);
    list->addWidget(m_footer);
    list->addSpacing(kListGap);
    column->addWidget(m_listArea);
    column->addStretch(1);

    m_contentScroll = bareScrollArea(content, m_paneStack->parentWidget());
    m_paneStack->addWidget(m_contentScroll);
    m_paneStack->setCurrentIndex(0);

    // Scrolling builds the grid cells that come near sight.
    connect(m_contentScroll->verticalScrollBar(), &QScrollBar::valueChanged, m_grid,
            &FilterGrid::updateCells);
    // The tag rows above the grid follow the window's width: lines of the grid that come
    // into sight as they change height are made too.
    connect(m_contentScroll->verticalScrollBar(), &QScrollBar::rangeChanged, m_grid,
            &FilterGrid::updateCells);
    // checkLoadingRowInSight decides whether the loading row is in view and the next page is due.
    followLoadingRow(m_contentScroll, m_loadingRow, this, [this] { checkLoadingRowInSight(); });
}

QSize FilterPage::bodySize() const
{
    // A 1920 × 1080 page gives a body of 1848 × 1036, and the qMax calls keep a small page from
    // giving a negative size.
    return QSize(qMax(0, width() - 2 * kHInset), qMax(0, height() - 2 * kVInset));
}

void FilterPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show that is not sent by the window system (a spontaneous one) starts the
    // sizing and loading.
    if (m_appearing || event->spontaneous())
        return;
    m_appearing = true;
    // Once the layout that shows the page has given it its size: the first page is asked
    // for with the columns of that width, and later sizes go through the throttle.
    QTimer::singleShot(0, this, [this] {
        m_appeared = true;
        recalcItemSize(bodySize().width());
        loadFilterData();
    });
}

void FilterPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSize body = bodySize();
    m_body->setGeometry(kHInset, kVInset, body.width(), body.height());
    // The column is the body's height less 60, plus its padding above and below.
    m_column->setFixedHeight(qMax(0, body.height() - 60 + 2 * kColumnPadding));
    // Before the first appearance, no size goes to the throttle, because the deferred call in
    // showEvent does the first sizing.
    if (m_appeared)
        sizeChanged(QSizeF(body));
}

void FilterPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), namedColor(QStringLiteral("Background")));
}

void FilterPage::loadFilterData()
{
    m_optionsLoading = true;
    Http::get(QStringLiteral("/tvapi/MovieController/getFIlterData"), this, [this](const Http::Reply &reply) {
        // The flag is cleared on every reply, failed or not, so loadMore is not blocked for good.
        m_optionsLoading = false;
        if (!reply || !Http::isSuccess(*reply))
            return;
        const QJsonValue data = reply->value(QStringLiteral("data"));
        if (!data.isObject())
            return;
        const auto decoded = toModel<FilterData>(dictToJsonText(data.toObject()));
        if (!decoded)
            return;
        // One entry per tag row, each starting on the row's first tag. The marks and buildParams
        // both read these.
        m_filterSelected = QList<int>(decoded->filterData.size(), 0);
        m_filterData = *decoded;
        rebuildOptions();
        emit optionsChanged();
        buildParams();
    });
}

void FilterPage::rebuildOptions()
{
    auto *entries = static_cast<QVBoxLayout *>(m_columnEntries->layout());
    // Every item is taken, spacings and the stretch included, so a rebuild does not pile them up.
    // Each item's widget is deleted with it.
    while (QLayoutItem *item = entries->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_categoryButtons.clear();
    while (QLayoutItem *item = m_rowsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_tagStrips.clear();
    if (!m_filterData)
        return;

    // The all entry is button 0, so button i stands for category i − 1, and m_leftIndex −1 marks
    // the all entry.
    auto *all = new FilterCategoryButton(QStringLiteral("بارلىق"), true, m_columnEntries);
    connect(all, &QAbstractButton::clicked, this, [this] { selectCategory(-1); });
    entries->addWidget(all);
    m_categoryButtons.append(all);
    for (qsizetype i = 0; i < m_filterData->leftCats.size(); ++i) {
        entries->addSpacing(kEntryGap);
        auto *entry = new FilterCategoryButton(m_filterData->leftCats.at(i).name, false, m_columnEntries);
        connect(entry, &QAbstractButton::clicked, this, [this, i] { selectCategory(int(i)); });
        entries->addWidget(entry);
        m_categoryButtons.append(entry);
    }
    entries->addStretch(1);

    // A row's tags are built as they come into sight, however many the service sends; a
    // row wider than the pane scrolls sideways.
    m_tagMetrics = FilterTagButton::rowMetrics();
    for (qsizetype r = 0; r < m_filterData->filterData.size(); ++r) {
        const QList<FilterDatum> &tags = m_filterData->filterData.at(r);
        if (tags.isEmpty()) {
            // The null keeps m_tagStrips aligned with the rows of filterData and with
            // m_filterSelected.
            m_tagStrips.append(nullptr); // nothing to choose: no strip
            continue;
        }
        auto *strip = new LazyColumn(
            Qt::Horizontal, [this, r](qsizetype t, QWidget *parent) { return buildTag(r, t, parent); },
            [this, tags](qsizetype t) { return m_tagMetrics.roughWidth(tags.at(t).name); });
        strip->setSpacing(Metrics::defaultSpacing);
        auto *scroll = new StripScrollArea(strip, m_rows);
        fitTagStrip(strip);
        // Only the count is given here; buildTag makes each tag as the strip brings it near sight.
        strip->append(tags.size());
        m_rowsLayout->addWidget(scroll);
        m_tagStrips.append(strip);
    }
    updateSelectionMarks();
    m_paneStack->setCurrentIndex(1);
}

QWidget *FilterPage::buildTag(qsizetype row, qsizetype tag, QWidget *parent)
{
    auto *button = new FilterTagButton(m_filterData->filterData.at(row).at(tag).name, parent);
    // value with −1 means a row missing from m_filterSelected marks no tag.
    button->setSelected(tag == m_filterSelected.value(row, -1));
    connect(button, &QAbstractButton::clicked, this, [this, row, tag] { selectTag(int(row), int(tag)); });
    return button;
}

QList<QList<FilterTagButton *>> FilterPage::tagButtons() const
{
    QList<QList<FilterTagButton *>> rows;
    for (const LazyColumn *strip : m_tagStrips) {
        QList<FilterTagButton *> tags;
        if (strip) {
            for (QWidget *tag : strip->rows())
                tags.append(static_cast<FilterTagButton *>(tag));
        }
        rows.append(tags);
    }
    return rows;
}

void FilterPage::updateSelectionMarks()
{
    for (qsizetype i = 0; i < m_categoryButtons.size(); ++i)
        m_categoryButtons.at(i)->setSelected(i - 1 == m_leftIndex);
    for (qsizetype r = 0; r < m_tagStrips.size(); ++r) {
        if (!m_tagStrips.at(r))
            continue;
        const int chosen = m_filterSelected.value(r, -1);
        // Only built tags are marked here. Tags built later take their mark in buildTag.
        m_tagStrips.at(r)->forEachBuilt([chosen](qsizetype t, QWidget *tag) {
            static_cast<FilterTagButton *>(tag)->setSelected(t == chosen);
        });
    }
}

void FilterPage::selectCategory(int index)
{
    // −1 is a valid choice, the all entry. Any other index must name a category.
    if (!m_filterData || index < -1 || index >= m_filterData->leftCats.size())
        return;
    m_leftIndex = index;
    updateSelectionMarks();
    buildParams();
}

void FilterPage::selectTag(int row, int tag)
{
    // Both lists are checked, because m_filterSelected is sized only when the options arrive.
    if (!m_filterData || row < 0 || row >= m_filterData->filterData.size() || row >= m_filterSelected.size())
        return;
    if (tag < 0 || tag >= m_filterData->filterData.at(row).size())
        return;
    m_filterSelected[row] = tag;
    updateSelectionMarks();
    buildParams();
}

void FilterPage::buildParams()
{
    if (!m_filterData)
        return;
    // The category part comes first, then one parameter per tag row for that row's chosen tag.
    m_params = FilterQuery::categoryPart(*m_filterData, m_leftIndex);
    logLine(m_params);
    for (qsizetype r = 0; r < m_filterData->filterData.size(); ++r)
        FilterQuery::appendTagParam(m_params, m_filterData->filterData.at(r), m_filterSelected.value(r, -1));
    reloadList();
}

void FilterPage::reloadList()
{
    // Restarting the paging makes replies to earlier tickets be refused. Clearing m_list brings
    // back the list spinner until the first page is handled.
    m_paging.restart();
    m_list.reset();
    m_grid->setRecords({});
    updateListArea();
    emit listChanged();
    loadList(m_paging.start());
}

void FilterPage::loadList(const ListPaging::Ticket &ticket)
{
    // With 9 columns the first request ends in "&page=1&limit=36". The limit is four grid lines at
    // the current width.
    const QString path = QStringLiteral("/tvapi/MovieController/filterMovie?") + m_params +
                         QStringLiteral("&page=") + QString::number(ticket.asked) + QStringLiteral("&limit=") +
                         QString::number(m_metrics.limit);
    Http::get(path, this, [this, ticket](const Http::Reply &reply) {
        // A newer choice has reloaded the grid since: its own request is the one that counts.
        if (!m_paging.accept(ticket))
            return;
        // The next try asks for the same page again rather than skipping its titles.
        auto fail = [this, ticket] { m_paging.failed(ticket); };
        if (!reply || !Http::isSuccess(*reply))
            return fail();
        const QJsonValue data = reply->value(QStringLiteral("data"));
        // data.toObject() yields an empty object for a non-object value, so reading list first
        // still leads to the fail branch below.
        const QJsonValue listValue = data.toObject().value(QStringLiteral("list"));
        if (!data.isObject() || !listValue.isObject())
            return fail();
        const auto decoded = toModel<Paginate<FilterMovieList>>(dictToJsonText(listValue.toObject()));
        if (!decoded || !decoded->data)
            return fail();
        const QList<FilterMovieList> &titles = *decoded->data;
        const qint64 currentPage = decoded->currentPage;
        if (titles.isEmpty()) {
            // An empty first page, or one with no list to join, still sets an empty list so the
            // spinner gives way to the list area.
            if (ticket.asked == 1 || !m_list) {
                m_list = QList<FilterMovieList>();
                m_grid->setRecords({});
            }
            m_paging.ended(ticket, currentPage);
            logLine(QStringLiteral("FilterList 所有数据读取完毕! %1!").arg(currentPage));
            updateListArea();
            emit listChanged();
            return;
        }
        // The reported page decides; a page with no list to join starts one.
        if (currentPage == 1 || !m_list) {
            m_list = titles;
            // A first page reopens paging even after an earlier end.
            m_paging.setHasMore(true);
            m_grid->setRecords(titles);
        } else {
            m_list->append(titles);
            // Appending keeps the built cells; only the new lines get built as they near sight.
            m_grid->appendRecords(titles);
        }
        m_paging.arrived(ticket, currentPage);
        updateListArea();
        emit listChanged();
        // Once paging is free the check runs again, so a page too short to push the loading row
        // out of sight leads straight on to the next one.
        m_paging.whenFree(this, &FilterPage::checkLoadingRowInSight);
    });
}

void FilterPage::loadMore()
{
    // No pages are asked for while the options request runs, and next() gives no ticket when none
    // may be asked for.
    if (m_optionsLoading)
        return;
    if (const auto ticket = m_paging.next())
        loadList(*ticket);
}

void FilterPage::checkLoadingRowInSight()
{
    // Nothing is asked for before a first non-empty page, during a load, or after the end.
    if (loading() || !m_paging.hasMore() || !m_list || m_list->isEmpty())
        return;
    if (loadingRowInSight(m_loadingRow))
        loadMore();
}

void FilterPage::updateListArea()
{
    m_listSpinner->setVisible(!m_list);
    m_listArea->setVisible(bool(m_list));
    const bool ended = !m_paging.hasMore();
    // The loading row needs more pages and at least one title. The footer is hidden when it would
    // show neither.
    const bool more = !ended && m_list && !m_list->isEmpty();
    m_loadingRow->setVisible(more);
    m_endText->setVisible(ended);
    m_footer->setVisible(more || ended);
}

PlayerData FilterPage::playerDataFor(const FilterMovieList &record)
{
    // Only an isToplam of exactly 1 counts as true.
    return detailHandOff(record.id, record.isToplam == 1);
}

void FilterPage::openTitle(const FilterMovieList &record)
{
    const PlayerData data = playerDataFor(record);
    // A caller's handler takes the title instead of the page's own overlay.
    if (m_openDetailCaller) {
        m_openDetailCaller(data);
        return;
    }
    m_detail->open(data);
}

void FilterPage::closePanel()
{
    m_show.set(false);
}

void FilterPage::recalcItemSize(double x)
{
    logLine(QStringLiteral("recalcItemSize !!!"));
    // A 1920-wide page gives a body of 1848 and a pane of 1848 − 260 − 60 = 1528, so 9 columns and
    // a limit of 36.
    m_metrics = FilterGridMetrics::compute(x, kLeftW, Consts::screenWidth);
    m_grid->setMetrics(m_metrics);
    emit itemSizeChanged();
}

void FilterPage::sizeChanged(const QSizeF &size)
{
    m_throttle->offer(size);
}
