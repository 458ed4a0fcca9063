/*
 * Builds and drives the search screen: a bar with a close button and a text field, over a stacked
 * area that shows either a spinner or a scroll view. The scroll view holds suggestion sections, an
 * empty state, or a paged result grid with its footer. The first non-spontaneous show sizes the
 * grids and fetches the suggestions. Submitting the field clears the list and asks for the first
 * page, and later pages load when the loading row scrolls into sight. Replies go through
 * ListPaging tickets, and updateContent decides what is visible after every state change.
 */
#include "browse/SearchPage.h"

#include "app/Consts.h"
#include "app/Log.h"
#include "browse/FilterGrid.h"
#include "models/PageModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "pages/TileTap.h"
#include "widgets/Colors.h"
#include "widgets/DetailStyle.h"
#include "widgets/FeedParts.h"
#include "widgets/Fonts.h"
#include "widgets/MyTextField.h"
#include "widgets/OnScreenTracker.h"
#include "widgets/PlainLabel.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"
#include "widgets/Transitions.h"

#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QHideEvent>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QColor kFieldFill(0x25, 0x25, 0x25);
const QColor kCapsule(0x34, 0xB5, 0xFF);
const QColor kDim(0x79, 0x76, 0x79);
constexpr int kGap = 36;

// hPos is stored in vPos, and no episode counts are copied from a tile.
FilterMovieList recordOf(const Datum &tile)
{
    FilterMovieList r;
    r.id = tile.id;
    r.vPos = tile.hPos;
    r.labels = tile.labels;
    r.name = tile.name;
    r.isToplam = tile.isToplam;
    r.type = tile.type;
    return r;
}

FilterMovieList recordOf(const SearchResultItem &hit)
{
    FilterMovieList r;
    r.id = hit.id;
    // As with tiles, the hit's hPos goes into vPos.
    r.vPos = hit.hPos;
    r.labels = hit.labels;
    r.name = hit.name;
    r.isToplam = 0; // a hit always opens as a single title
    r.type = hit.type;
    r.curSet = hit.curSet;
    r.maxSet = hit.maxSet;
    return r;
}

QList<FilterMovieList> recordsOf(const QList<SearchResultItem> &hits)
{
    QList<FilterMovieList> out;
    out.reserve(hits.size());
    for (const SearchResultItem &hit : hits)
        out.append(recordOf(hit));
    return out;
}

// The results grid and the suggestion grids share this look; only the line spacing differs
// (kLineSpacing for results, the default spacing for sections).
FilterGrid::Look cellLook(int lineSpacing)
{
    FilterGrid::Look look;
    look.cell.nameSize = 26;
    look.cell.radius = sizeRule(16);
    look.cell.badgeByHeight = true;
    look.lineSpacing = lineSpacing;
    return look;
}

// The field's invitation, read right to left: "enter a title's name or its initials".
QWidget *placeholderRow()
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *line = new QWidget(row);
    // Because of the right-to-left direction, the first word added lands at the right end.
    line->setLayoutDirection(Qt::RightToLeft);
    auto *words = new QHBoxLayout(line);
    words->setContentsMargins(0, 0, 0, 0);
    words->setSpacing(10);
    const QColor bright(255, 255, 255, 204);
    auto word = [line, words](const QString &text, const QColor &color) {
        QLabel *label = plainLabel(text, QFont(), color, line);
        keepRuledFont(label, [] { return UgElipbeFont(sizeRule(24)); });
        words->addWidget(label);
    };
    word(QStringLiteral("كىنو نامى"), bright);
    word(QStringLiteral("ياكى"), kDim);
    word(QStringLiteral("باش ھەرپىنى"), bright);
    word(QStringLiteral("كىرگۈزۈپ ئىزدەڭ"), kDim);
    layout->addWidget(line, 0, Qt::AlignCenter);
    return row;
}

// A section's heading: its title, then a blue capsule, at the trailing edge.
QWidget *sectionHeading(const QString &title, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The leading stretch pushes the title and the capsule to the trailing edge, with the capsule
    // after the title.
    layout->addStretch(1);
    layout->addWidget(plainLabel(title, UgFont(sizeRule(28)), Qt::white, row));
    layout->addSpacing(20);
    auto *capsule = new RoundedCorners(kCapsule, 3, 3, 3, 3, row);
    capsule->setFixedSize(6, 36);
    layout->addWidget(capsule);
    return row;
}

} // namespace

SearchPage::SearchPage(Binding<bool> show, QWidget *parent) : QWidget(parent), m_show(std::move(show))
{
    // Marking the page opaque is backed by paintEvent, which fills the whole rect with the
    // background colour.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_detail = new DetailOverlay(this);
    m_body = new QWidget(this);
    auto *column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::defaultSpacing);
    buildBar(column);
    column->addSpacing(kGap);
    auto *area = new QWidget(m_body);
    m_stack = new QStackedLayout(area);
    // The stacked area takes all the height left under the bar.
    column->addWidget(area, 1);
    // Runs once before any data arrives, so the stack and sections start in a state that matches
    // the empty model.
    buildContent();
    updateContent();
    // A window size change goes to applyWindowSizes, which recomputes the derived lengths as well
    // as the placement.
    followWindowSize(this, [this] { applyWindowSizes(); });
}

SearchPage::~SearchPage()
{
    // Removes the loading row from the shared on-screen tracker before the page and its children
    // are destroyed.
    OnScreenTracker::instance().unwatch(m_loadingRow);
}

void SearchPage::buildBar(QVBoxLayout *column)
{
    auto *bar = new QWidget(m_body);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    PlaintButton *close = DetailStyle::closeButton(bar);
    // The close button only writes false through the show binding; the page does not hide itself
    // here.
    connect(close, &QAbstractButton::clicked, this, [this] { m_show.set(false); });
    m_close = close;
    row->addWidget(close, 0, Qt::AlignVCenter);

    auto *fieldBox = new RoundedCorners(kFieldFill, 8, 8, 8, 8, bar);
    fieldBox->setFixedWidth(kFieldWidth);
    auto *fieldLayout = new QVBoxLayout(fieldBox);
    fieldLayout->setContentsMargins(0, 0, 0, 0);
    // The field reads and writes m_searchText and m_searchFocus through bindings, so the page and
    // the field share one state. Pressing done runs searchDone, and the focus callback ignores its
    // argument.
    m_field = new MyTextField(
        placeholderRow(), [](bool) {}, [this] { searchDone(); },
        Binding<QString>([this] { return m_searchText; }, [this](const QString &v) { m_searchText = v; }),
        Binding<bool>([this] { return m_searchFocus; }, [this](bool v) { m_searchFocus = v; }), fieldBox);
    fieldLayout->addWidget(m_field);
    m_fieldBox = fieldBox;
    // The box height follows the field's hint; applyWindowSizes sets it again when the window
    // changes.
    m_fieldBox->setFixedHeight(m_field->sizeHint().height());
    row->addStretch(1);
    row->addWidget(fieldBox, 0, Qt::AlignVCenter);
    row->addStretch(1);
    column->addWidget(bar);
}

void SearchPage::buildContent()
{
    QWidget *area = m_stack->parentWidget();
    // The spinner is the stack's first page and the scroll area its second; showListOrSpinner
    // chooses between them.
    m_spinner = feedSpinner(area);
    m_stack->addWidget(m_spinner);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_suggestions = new QWidget(content);
    m_suggestionsLayout = new QVBoxLayout(m_suggestions);
    m_suggestionsLayout->setContentsMargins(0, 0, 0, 0);
    m_suggestionsLayout->setSpacing(0);
    layout->addWidget(m_suggestions);

    // Suggestions, empty state and results share one column, and updateContent's conditions show
    // at most one of the three.
    m_empty = feedEmptyState(QStringLiteral("مەزمۇن يوق ~ "), content);
    layout->addWidget(m_empty);

    m_results = new QWidget(content);
    auto *results = new QVBoxLayout(m_results);
    results->setContentsMargins(0, 0, 0, 0);
    results->setSpacing(0);
    m_grid = new FilterGrid([this](const FilterMovieList &record) { openRecord(record); }, cellLook(kLineSpacing),
                            m_results);
    results->addWidget(m_grid);
    results->addSpacing(kGap);
    m_footer = new QWidget(m_results);
    auto *footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    m_loadingRow = feedLoadingRow(m_footer);
    m_loadingRow->layout()->setSpacing(0);
    footer->addWidget(m_loadingRow);
    QLabel *endText = feedFooterText(QStringLiteral("مۇشۇنچىلىك بوسا بولا ~"), m_footer);
    keepRuledFont(endText, [] { return UgFont(sizeRule(22)); });
    endText->setAlignment(Qt::AlignCenter);
    m_endText = endText;
    footer->addWidget(m_endText);
    results->addWidget(m_footer);
    layout->addWidget(m_results);
    layout->addSpacing(kGap);
    layout->addStretch(1);

    m_scroll = bareScrollArea(content, area);
    m_stack->addWidget(m_scroll);
    // Scrolling updates the cells of every grid: the results and each suggestion section.
    const auto updateCells = [this] {
        m_grid->updateCells();
        for (FilterGrid *grid : std::as_const(m_sectionGrids))
            grid->updateCells();
    };
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, this, updateCells);
    // What is above a grid may change height (it follows the window): lines that come into
    // sight so are made too.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, this, updateCells);
    // When the loading row may be in sight, checkLoadingRowInSight decides whether to ask for the
    // next page.
    followLoadingRow(m_scroll, m_loadingRow, this, [this] { checkLoadingRowInSight(); });
}

QString SearchPage::resultPath(qint64 page, const QString &query)
{
    // The query travels as one value: encoded whole, so "&", "=", "+", "?", "#" and "%"
    // cannot add, change or cut parameters.
    return QStringLiteral("/tvapi/Index/searchV2?page=") + QString::number(page) +
           QStringLiteral("&limit=") + QString::number(kPageSize) + QStringLiteral("&text=") +
           Http::queryValue(query);
}

double SearchPage::bodyWidth(double pageWidth)
{
    // Removes sizeRule(36) from each side, the same inset placeBody uses; a page narrower than
    // both insets gives 0.
    return qMax(0.0, pageWidth - 2 * sizeRule(36));
}

void SearchPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Setup happens once, on the first show made by the program. A spontaneous show from the
    // window system neither counts as the first show nor reloads.
    if (m_appeared || event->spontaneous())
        return;
    m_appeared = true;
    // Deferred to the next event-loop turn, so width() is the laid-out width when the sizes are
    // computed and the suggestions requested.
    QTimer::singleShot(0, this, [this] {
        computeItemSizes(bodyWidth(width()));
        getSearchInfo();
    });
}

void SearchPage::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Image memory is cleared only when the program hides the page, not when the window system
    // does.
    if (!event->spontaneous())
        Consts::clearImageMemory();
}

void SearchPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBody();
    // Before the first show the grids get no sizes; the deferred work in showEvent gives them
    // their first sizes.
    if (m_appeared)
        computeItemSizes(bodyWidth(width()));
}

void SearchPage::placeBody()
{
    const int side = qRound(sizeRule(36));
    m_body->setGeometry(side, kVInset, qMax(0, width() - 2 * side), qMax(0, height() - 2 * kVInset));
    // The empty state fills the body height less 200, clamped so a short window never gives a
    // negative height.
    m_empty->setMinimumHeight(qMax(0, height() - 2 * kVInset - 200));
}

// The lengths worked out from the window's width, once a new one has settled: set again
// as a page opened at that width sets them (its texts follow by themselves).
void SearchPage::applyWindowSizes()
{
    m_fieldBox->setFixedHeight(m_field->sizeHint().height());
    placeBody();
    if (!m_appeared)
        return; // the grids get their sizes when the page comes on screen
    // Unlike computeItemSizes, this sets the look and rebuilds the sections even when the columns
    // and item sizes stay the same.
    m_sizes = SearchSizes::compute(bodyWidth(width()), Consts::screenWidth);
    m_grid->setLook(cellLook(kLineSpacing), m_sizes.resultMetrics());
    rebuildSuggestions();
    updateContent();
}

void SearchPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), namedColor(QStringLiteral("Background")));
}

void SearchPage::mousePressEvent(QMouseEvent *event)
{
    // A click on the page that no control took drops the field's focus.
    cancelFocus();
    // Accepting the press keeps it from reaching the parent widgets.
    event->accept();
}

void SearchPage::getSearchInfo()
{
    // Setting this flag lets updateContent show the spinner while no list exists.
    m_infoLoading = true;
    updateContent();
    Http::get(QStringLiteral("/tvapi/Index/searchInfo"), this, [this](const Http::Reply &reply) {
        m_infoLoading = false;
        if (!reply) {
            logLine(QStringLiteral("getSearchInfo 请求失败!"));
            updateContent();
            return;
        }
        // The sections are under data.data. A reply that is not a success, or has no array there,
        // keeps the previous suggestions.
        const QJsonValue list = reply->value(QStringLiteral("data")).toObject().value(QStringLiteral("data"));
        if (Http::isSuccess(*reply) && list.isArray()) {
            // A decode failure also keeps the old sections; updateContent still runs below, so the
            // loading state ends either way.
            if (const auto decoded = toModelList<SearchInfo>(anyArrayToJsonText(list.toArray()))) {
                m_searchInfo = *decoded;
                rebuildSuggestions();
                emit suggestionsChanged();
            }
        }
        updateContent();
    });
}

void SearchPage::rebuildSuggestions()
{
    // Deletes every old heading, spacing item and grid. The pointer lists are cleared with them,
    // so nothing points at a deleted widget.
    while (QLayoutItem *item = m_suggestionsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_sectionGrids.clear();
    m_sectionHeadings.clear();
    if (!m_searchInfo)
        return;
    for (const SearchInfo &section : std::as_const(*m_searchInfo)) {
        QWidget *heading = sectionHeading(section.title, m_suggestions);
        m_suggestionsLayout->addWidget(heading);
        m_sectionHeadings.append(heading);
        m_suggestionsLayout->addSpacing(qRound(sizeRule(36)));
        auto *grid = new FilterGrid([this](const FilterMovieList &record) { openRecord(record); },
                                    cellLook(Metrics::defaultSpacing), m_suggestions);
        // New grids take the current suggestion metrics. While m_sizes is unset, updateContent
        // keeps the sections hidden because the item width is 0.
        grid->setMetrics(m_sizes.suggestionMetrics());
        QList<FilterMovieList> tiles;
        for (const Datum &tile : section.data)
            tiles.append(recordOf(tile));
        grid->setRecords(tiles);
        m_suggestionsLayout->addWidget(grid);
        m_sectionGrids.append(grid);
    }
}

void SearchPage::setSearchText(const QString &text)
{
    m_searchText = text;
    // Stores the text in the bound value, and refresh makes the field show it.
    m_field->refresh();
}

void SearchPage::cancelFocus()
{
    logLine(QStringLiteral("cancelFocus : ") + m_searchText);
    m_searchFocus = false;
    m_field->setFocusState(false);
    // Losing focus with an empty field drops the result list, and with no list updateContent
    // brings the suggestion sections back.
    if (m_searchText.isEmpty()) {
        clearList();
        updateContent();
        emit listChanged();
    }
}

void SearchPage::clearList()
{
    // A reply still on its way belongs to the list that is gone. Whether more pages
    // follow stays as it was until a page of the new list says.
    const bool more = m_paging.hasMore();
    m_paging.restart();
    m_paging.setHasMore(more);
    m_infoLoading = false;
    m_list.reset();
    m_grid->setRecords({});
}

void SearchPage::searchDone()
{
    cancelFocus();
    // An empty query, or the same text as the last submitted search, does nothing, so submitting
    // again does not refetch.
    if (m_searchText.isEmpty() || m_searchText == m_finalText)
        return;
    logLine(QStringLiteral("searchDone !!!"));
    m_finalText = m_searchText;
    clearList();
    updateContent();
    emit listChanged();
    // Asks for the first ticket of the paging that clearList just restarted.
    search(m_paging.start());
}

void SearchPage::search(const ListPaging::Ticket &ticket)
{
    updateContent();
    Http::getEncoded(resultPath(ticket.asked, m_finalText), this, [this, ticket](const Http::Reply &reply) {
        if (!m_paging.accept(ticket))
            return; // the list it would fill was cleared, or another query took its place
        handleResultPage(reply, ticket);
    });
}

void SearchPage::handleResultPage(const std::optional<QJsonObject> &reply, const ListPaging::Ticket &ticket)
{
    const qint64 asked = ticket.asked;
    // A failed page is asked for again by the next load-more rather than skipped.
    auto fail = [this, ticket] {
        m_paging.failed(ticket);
        updateContent();
    };
    if (!reply) {
        logLine(QStringLiteral("Search 请求失败!"));
        return fail();
    }
    if (!Http::isSuccess(*reply))
        return fail();
    const QJsonValue data = reply->value(QStringLiteral("data"));
    // A successful reply whose data is not an object counts as an empty result: the list becomes
    // empty rather than absent, so the page can show its empty state.
    if (!data.isObject()) {
        m_list = QList<SearchResultItem>();
        m_grid->setRecords({});
        updateContent();
        emit listChanged();
        return;
    }
    const auto decoded = toModel<Paginate<SearchResultItem>>(dictToJsonText(data.toObject()));
    if (!decoded)
        return fail();
    if (!decoded->data) {
        logLine(QStringLiteral("Search 请求失败 , Data is nil !"));
        return fail();
    }
    logLine(QStringLiteral("loaded : %1").arg(asked));
    const QList<SearchResultItem> &hits = *decoded->data;
    // The page number reported in the reply, not the one asked for, decides whether hits replace
    // the list or are appended to it.
    const qint64 currentPage = decoded->currentPage;
    if (!hits.isEmpty()) {
        // The reported page decides; a page with no list to join starts one.
        if (currentPage == 1 || !m_list) {
            m_list = hits;
            m_paging.setHasMore(true);
            m_grid->setRecords(recordsOf(hits));
        } else {
            m_list->append(hits);
            m_grid->appendRecords(recordsOf(hits));
        }
        m_paging.arrived(ticket, currentPage);
    } else {
        // An empty page clears the list only when page 1 was asked for or no list exists; an empty
        // later page keeps what is already shown.
        if (asked == 1 || !m_list) {
            m_list = QList<SearchResultItem>();
            m_grid->setRecords({});
        }
        m_paging.ended(ticket, currentPage);
        logLine(QStringLiteral("Search 所有数据读取完毕! %1!").arg(m_paging.page()));
    }
    updateContent();
    emit listChanged();
    // Once paging is free, the loading row is checked again, so a short list that leaves the row
    // in sight keeps loading pages.
    m_paging.whenFree(this, &SearchPage::checkLoadingRowInSight);
}

void SearchPage::loadMore()
{
    // Only a list that may go on grows; one request at a time.
    if (m_infoLoading || !m_list || m_list->isEmpty() || !m_paging.hasMore())
        return;
    if (const auto ticket = m_paging.next())
        search(*ticket);
}

void SearchPage::checkLoadingRowInSight()
{
    // Makes the same checks as loadMore plus loading(), so scrolling while a page is on its way
    // asks for nothing more.
    if (loading() || !m_paging.hasMore() || !m_list || m_list->isEmpty())
        return;
    if (loadingRowInSight(m_loadingRow))
        loadMore();
}

void SearchPage::computeItemSizes(double x)
{
    const SearchSizes sizes = SearchSizes::compute(x, Consts::screenWidth);
    // The grids get new metrics only when the columns or either item size change; the stored sizes
    // are updated in every case.
    const bool changed = sizes.columns != m_sizes.columns || sizes.itemSize != m_sizes.itemSize ||
                         sizes.threeItemSize != m_sizes.threeItemSize;
    m_sizes = sizes;
    if (!changed)
        return;
    m_grid->setMetrics(m_sizes.resultMetrics());
    for (FilterGrid *grid : std::as_const(m_sectionGrids))
        grid->setMetrics(m_sizes.suggestionMetrics());
    updateContent();
}

void SearchPage::openRecord(const FilterMovieList &record)
{
    // An isToplam of 1 becomes true in the hand-off; records built from hits always pass false.
    openTitle(detailHandOff(record.id, record.isToplam == 1));
}

void SearchPage::openTitle(const PlayerData &data)
{
    PlayerData opened = data;
    opened.can_search = false; // searches do not nest
    m_detail->open(opened);
}

void SearchPage::updateContent()
{
    // The spinner replaces the scroll area only while loading with no list yet; while a later page
    // loads, the list stays visible.
    const bool spinner = loading() && !m_list;
    showListOrSpinner(m_stack, m_spinner, m_scroll, spinner, m_scroll);
    const bool suggestions = m_searchInfo && !m_list;
    // Suggestions also need a computed item width, so they stay hidden until the first size pass.
    m_suggestions->setVisible(suggestions && m_sizes.itemSize.width() > 0);
    const bool empty = !suggestions && m_list && m_list->isEmpty() && !loading();
    m_empty->setVisible(empty);
    const bool results = !suggestions && !empty && m_list && !m_list->isEmpty();
    m_results->setVisible(results);
    // The footer shows either the loading row or the end text, never both, depending on whether
    // more pages may follow.
    m_loadingRow->setVisible(m_paging.hasMore());
    m_endText->setVisible(!m_paging.hasMore());
}
