/*
 * Shows one studio: it fetches the studio's details once the view first appears, then builds a
 * header with banner, name, description and favourite and subscribe buttons, a strip of tabs and a
 * paged grid of the selected tab's titles, all painted over a gradient of the studio's colours.
 * Control runs from showEvent to getStudioDetail to buildLoaded and then changeTab. After that,
 * the loading row coming into sight runs checkLoadingRowInSight, then loadMore, then getMovies.
 * The paging tickets make sure a reply meant for an earlier tab is dropped. applyWindowSizes runs
 * at construction, on every window resize and once more after the content is built, and each run
 * reaches further as more of the page exists.
 */
#include "browse/StudioDetailView.h"

#include "app/Consts.h"
#include "app/Log.h"
#include "browse/FilterGrid.h"
#include "browse/StudioMarkButton.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "pages/MarkActions.h"
#include "pages/TileTap.h"
#include "widgets/CapsuleText.h"
#include "widgets/Colors.h"
#include "widgets/DetailStyle.h"
#include "widgets/FeedParts.h"
#include "widgets/Fonts.h"
#include "widgets/LazyColumn.h"
#include "widgets/LineLimitedText.h"
#include "widgets/MovieCard.h"
#include "widgets/MyImageView.h"
#include "widgets/OnScreenTracker.h"
#include "widgets/PlainLabel.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"
#include "widgets/StripScrollArea.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <QtMath>

namespace {

constexpr int kTopGap = 22;
// A tab: its title in a 70-point frame, 62 at the sides and 10 above and below.
constexpr int kTabWidth = 70 + 2 * 62;
const QMargins kTabPadding(62, 10, 62, 10);
constexpr int kSectionGap = 30;
constexpr int kListGap = 36;

// Falls back to 1920 while the window's width is not yet known, so sizes are never worked out from
// a zero width.
double screenW()
{
    return Consts::screenWidth > 0 ? Consts::screenWidth : 1920;
}

FilterMovieList recordOf(const MovieListItem &item)
{
    FilterMovieList r; // a fresh identity for every cell
    r.id = item.id;
    r.vPos = item.hPos;
    r.labels = item.labels;
    r.name = item.name;
    r.score = item.score;
    r.isToplam = item.isToplam.value_or(0);
    return r;
}

QList<FilterMovieList> recordsOf(const QList<MovieListItem> &items)
{
    QList<FilterMovieList> out;
    out.reserve(items.size());
    for (const MovieListItem &item : items)
        out.append(recordOf(item));
    return out;
}

} // namespace

// The constructor builds only the close button and the spinner. The loaded content is added later
// by buildLoaded, into the same stacked area.
StudioDetailView::StudioDetailView(const std::optional<ChildItem> &detailItem, Binding<bool> showDetail,
                                   QWidget *parent)
    : QWidget(parent), m_detailItem(detailItem), m_showDetail(std::move(showDetail)),
      m_itemSize(itemSizeFor(screenW()))
{
    // paintEvent fills the whole rect on every branch, so Qt does not need to clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_detail = new DetailOverlay(this);
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(Metrics::defaultSpacing);
    m_column->addSpacing(kTopGap);
    PlaintButton *close = DetailStyle::closeButton(this);
    connect(close, &QAbstractButton::clicked, this, &StudioDetailView::closePage);
    m_close = close;
    m_column->addWidget(close, 0, Qt::AlignHCenter);

    auto *area = new QWidget(this);
    m_stack = new QStackedLayout(area);
    m_spinner = feedSpinner(area);
    m_stack->addWidget(m_spinner);
    // Top-aligned, the area keeps the spinner's own height. buildLoaded clears this alignment so
    // the scroll area can fill the page.
    m_column->addWidget(area, 1, Qt::AlignTop);
    applyWindowSizes();
    followWindowSize(this, [this] { applyWindowSizes(); });
}

// The loading row exists only once the details have arrived, so a page closed before then has
// nothing to unwatch.
StudioDetailView::~StudioDetailView()
{
    if (m_loadingRow)
        OnScreenTracker::instance().unwatch(m_loadingRow);
}

// Four cells to a row, with 150 points taken off the width first, at a 16:9 poster ratio. At 1920
// points this gives (1920 − 150) / 4 = 442.5 wide and 248.9 high. Windows narrower than 150 points
// give zero.
QSizeF StudioDetailView::itemSizeFor(double screenWidth)
{
    const double w = qMax(0.0, (screenWidth - 78 - 72) / 4);
    return {w, 0.5625 * w};
}

// The string is a comma-separated list; each piece is trimmed and passed to hexColor. For example,
// "a, b" gives two colours and an empty string gives none.
QList<QColor> StudioDetailView::gradientColors(const QString &colors)
{
    QList<QColor> out;
    if (colors.isEmpty())
        return out;
    for (const QString &piece : colors.split(QLatin1Char(',')))
        out.append(hexColor(piece.trimmed()));
    return out;
}

// movieID takes the same id, and isToplam is forced to 0 for every title from a tab's own movie
// list.
QList<MovieListItem> StudioDetailView::itemsOf(const QList<Movie> &movies)
{
    QList<MovieListItem> out;
    out.reserve(movies.size());
    for (const Movie &m : movies) {
        MovieListItem item;
        item.hPos = m.hPos;
        item.id = m.id;
        item.score = m.score;
        item.movieID = m.id;
        item.name = m.name;
        item.labels = m.labels;
        item.isToplam = 0;
        out.append(item);
    }
    return out;
}

PlayerData StudioDetailView::playerDataFor(const MovieListItem &item)
{
    // Always a single title, whatever the item says.
    return detailHandOff(item.id, false);
}

// Spontaneous show events are ignored, and the details are asked for only on the first real show.
// The request runs from the event loop rather than inside the event handler.
void StudioDetailView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (m_appeared || event->spontaneous())
        return;
    m_appeared = true;
    QTimer::singleShot(0, this, &StudioDetailView::getStudioDetail);
}

void StudioDetailView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Until the details arrive there is no model, so the page is painted in the plain background
    // colour.
    const QList<QColor> colors = m_detailModel ? gradientColors(m_detailModel->colors) : QList<QColor>();
    if (colors.isEmpty()) {
        painter.fillRect(rect(), namedColor(QStringLiteral("Bg2")));
        return;
    }
    // A single colour is a solid fill. The branch also keeps the stop position below from dividing
    // by colors.size() − 1 = 0.
    if (colors.size() == 1) {
        painter.fillRect(rect(), colors.first());
        return;
    }
    // From the leading edge to the trailing one.
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    QLinearGradient gradient(rtl ? width() : 0, 0, rtl ? 0 : width(), 0);
    for (qsizetype i = 0; i < colors.size(); ++i)
        gradient.setColorAt(double(i) / double(colors.size() - 1), colors.at(i));
    painter.fillRect(rect(), gradient);
}

// A failed or undecodable reply leaves the spinner showing. A good one replaces the model and both
// marks, builds the content and selects the first tab.
void StudioDetailView::getStudioDetail()
{
    if (!m_detailItem)
        return; // no studio to ask for: the spinner stays until the page is closed
    Http::get(QStringLiteral("/tvapi/Studios/getDetail?id=%1").arg(m_detailItem->id), this,
              [this](const Http::Reply &reply) {
                  if (!reply) {
                      logLine(QStringLiteral("Studio Detail 请求失败!"));
                      return;
                  }
                  const QJsonValue data = reply->value(QStringLiteral("data"));
                  // A reply that reports failure, or whose data is not an object, is dropped
                  // without a log line.
                  if (!Http::isSuccess(*reply) || !data.isObject())
                      return;
                  const auto decoded = toModel<StudioDetailModel>(dictToJsonText(data.toObject()));
                  if (!decoded)
                      return;
                  m_detailModel = *decoded;
                  m_isCollect = decoded->isCollect;
                  m_isSubscribe = decoded->isSubscribe;
                  buildLoaded();
                  // With no tabs the list is set to an empty list rather than left unset, so
                  // updateListArea shows the empty view.
                  if (decoded->list.isEmpty()) {
                      m_list = QList<MovieListItem>();
                      m_selectedTabType = 1;
                      updateListArea();
                  } else {
                      changeTab(decoded->list.first());
                  }
                  // The background is repainted because the model may have brought the studio's
                  // colours.
                  update();
                  emit detailChanged();
              });
}

// Every length the page works out from the window's size, set as a page made at the
// window's size now sets it.
void StudioDetailView::applyWindowSizes()
{
    // Before the details arrive, only the cell size and the spinner's height follow the window.
    const double w = screenW();
    m_itemSize = itemSizeFor(w);
    // The spinner's height is the screen height less 200, and never below zero.
    m_spinner->setFixedHeight(qMax(0, int(Consts::screenHeight) - 200));
    if (!m_header)
        return; // the rest is made with the details
    // The same side inset is applied to the header and the list area, so the banner and the grid
    // line up.
    const int side = qRound(sizeRule(36, w));
    m_header->layout()->setContentsMargins(side, 0, side, 0);
    m_listArea->layout()->setContentsMargins(side, 0, side, 0);
    // At a 1920-point window the banner is 768 × 576. The clip path is rebuilt at each size,
    // because the rounded corners follow the banner's frame.
    const QSizeF bannerSize(0.4 * w, 0.3 * w);
    m_banner->setFrameSize(bannerSize);
    m_banner->setFixedSize(bannerSize.toSize());
    m_banner->setClipPath(RoundedCorners::path(QRectF(QPointF(0, 0), bannerSize), 12));
    m_header->setFixedHeight(qCeil(bannerSize.height()));
    // The buttons' symbols are sized by the window's width.
    for (QWidget *button : {static_cast<QWidget *>(m_favouriteFace), static_cast<QWidget *>(m_favourite),
                            static_cast<QWidget *>(m_subscribeFace), static_cast<QWidget *>(m_subscribe)})
        button->updateGeometry();
    FilterGridMetrics metrics;
    // Four columns, matching the division by 4 in itemSizeFor.
    metrics.columns = 4;
    metrics.spacing = kPad;
    metrics.itemW = int(m_itemSize.width());
    metrics.itemH = m_itemSize.height();
    metrics.limit = kLimit;
    // The cells are made again: their posters' size and their names' text size come from
    // the width. A change of height alone leaves them.
    if (m_gridWidth != w) {
        m_gridWidth = w;
        m_grid->setMetrics(metrics);
    }
}

// Needs m_detailModel to be set. Every widget made here is referenced by applyWindowSizes and
// updateListArea, which both return early until m_header and m_listArea exist.
void StudioDetailView::buildLoaded()
{
    const StudioDetailModel &model = *m_detailModel;

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addSpacing(kSectionGap);

    // The header: the banner at the leading edge, then the name, description and buttons.
    auto *header = new QWidget(content);
    // Setting m_header tells applyWindowSizes that the loaded content now exists.
    m_header = header;
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setSpacing(0);
    m_banner = new MyImageView(MovieCard::posterUrl(model.bannerClear, 768), QSizeF(), ContentMode::Fit, true,
                               header);
    headerRow->addWidget(m_banner, 0, Qt::AlignVCenter);
    headerRow->addSpacing(20);

    auto *texts = new QWidget(header);
    auto *textColumn = new QVBoxLayout(texts);
    textColumn->setContentsMargins(0, 0, 0, 0);
    textColumn->setSpacing(0);
    QLabel *name = plainLabel(model.name, UgElipbeFont(28), Qt::white, texts);
    name->setAlignment(Qt::AlignCenter);
    m_name = name;
    textColumn->addWidget(name);
    textColumn->addSpacing(kSectionGap);
    textColumn->addWidget(
        new LineLimitedText(model.detail, UgFont(20), Qt::white, 10, 14, Qt::AlignTrailing | Qt::AlignTop, texts));
    textColumn->addSpacing(kSectionGap);
    auto *actions = new QWidget(texts);
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->addStretch(1);
    m_favouriteFace = new StudioMarkButton(QStringLiteral("قوشىمەن"), QStringLiteral("plus.circle"),
                                           QStringLiteral("checkmark.circle"));
    m_favourite = new PlaintButton(m_favouriteFace, actions);
    m_favourite->setAccessibleName(m_favouriteFace->caption());
    connect(m_favourite, &QAbstractButton::clicked, this, &StudioDetailView::addList);
    actionRow->addWidget(m_favourite);
    m_subscribeFace = new StudioMarkButton(QStringLiteral("مۇشتەرى"), QStringLiteral("rectangle.stack.fill.badge.plus"),
                                           QStringLiteral("rectangle.stack.badge.person.crop"));
    m_subscribe = new PlaintButton(m_subscribeFace, actions);
    m_subscribe->setAccessibleName(m_subscribeFace->caption());
    connect(m_subscribe, &QAbstractButton::clicked, this, &StudioDetailView::toggleSubscribe);
    actionRow->addWidget(m_subscribe);
    textColumn->addWidget(actions);
    textColumn->addStretch(1);
    headerRow->addWidget(texts, 1);
    column->addWidget(header);
    // The buttons show the marks just taken from the reply.
    m_favouriteFace->setOn(m_isCollect);
    m_subscribeFace->setOn(m_isSubscribe);
    column->addSpacing(kSectionGap);

    // The tabs, the first at the right end. They are built as they come into sight, however
    // many the studio has; a strip wider than the page scrolls sideways.
    m_tabStrip = DetailStyle::capsuleStrip(content);
    m_tabStrip->setLayoutDirection(Qt::RightToLeft);
    auto *tabs = new QHBoxLayout(m_tabStrip);
    tabs->setContentsMargins(2, 2, 2, 2);
    // Each tab is made by buildTab only when it scrolls into sight, and every tab takes the fixed
    // width of 70 + 2 × 62 = 194 points.
    m_tabs = new LazyColumn(
        Qt::Horizontal, [this](qsizetype index, QWidget *parent) { return buildTab(index, parent); },
        [](qsizetype) { return kTabWidth; });
    m_tabs->setSpacing(Metrics::defaultSpacing);
    // The strip's height comes from an empty capsule, so it is known before any tab is built.
    m_tabs->setFixedHeight(CapsuleText(QString(), UgFont(22), kTabPadding).sizeHint().height());
    tabs->addWidget(new StripScrollArea(m_tabs, m_tabStrip));
    m_tabs->append(model.list.size());
    // A studio with no tabs shows no strip at all.
    m_tabStrip->setVisible(!model.list.isEmpty());
    column->addWidget(m_tabStrip, 0, Qt::AlignHCenter);
    column->addSpacing(kSectionGap);

    // The titles, or the empty view.
    m_empty = feedEmptyState(QStringLiteral("مەزمۇن يوق ~ "), content);
    column->addWidget(m_empty);
    m_listArea = new QWidget(content);
    auto *list = new QVBoxLayout(m_listArea);
    list->setSpacing(0);
    FilterGrid::Look look;
    look.nameOverPoster = true;
    look.lineSpacing = kPad;
    look.cardTextSize = 24;
    // The grid hands back a record, and only its id is carried over, since playerDataFor reads
    // nothing else.
    m_grid = new FilterGrid([this](const FilterMovieList &record) {
        MovieListItem item;
        item.id = record.id;
        openItem(item);
    }, look, m_listArea);
    m_grid->setLayoutDirection(Qt::RightToLeft);
    list->addWidget(m_grid);
    list->addSpacing(kListGap);
    m_loadingRow = feedLoadingRow(m_listArea);
    m_loadingRow->layout()->setSpacing(0);
    list->addWidget(m_loadingRow);
    QLabel *endText = feedFooterText(QStringLiteral("مۇشۇنچىلىك بوسا بولا ~"), m_listArea);
    endText->setAlignment(Qt::AlignCenter);
    m_endText = endText;
    list->addWidget(m_endText);
    list->addSpacing(kListGap);
    column->addWidget(m_listArea);
    column->addStretch(1);

    // The scroll area goes into the same stack as the spinner and is made current, which replaces
    // the spinner.
    m_scroll = bareScrollArea(content, m_stack->parentWidget());
    m_stack->addWidget(m_scroll);
    m_stack->setCurrentWidget(m_scroll);
    // The area now fills the rest of the page rather than the spinner's frame.
    m_column->setAlignment(m_stack->parentWidget(), Qt::Alignment());
    // Scrolling makes the grid build the cells that come into view.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_grid, &FilterGrid::updateCells);
    // The header above the grid may change height (it follows the window): the grid's
    // lines that come into sight so are made too.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::rangeChanged, m_grid, &FilterGrid::updateCells);
    // The loading row's coming into sight runs checkLoadingRowInSight, which starts the next page.
    followLoadingRow(m_scroll, m_loadingRow, this, [this] { checkLoadingRowInSight(); });
    // Now that m_header exists, this run also sizes the header, banner, buttons and grid.
    applyWindowSizes();
    updateListArea();
}

// The tab's first titles come with the studio details, and later pages are fetched by getMovies
// under the newly selected type.
void StudioDetailView::changeTab(const List &tab)
{
    m_paging.restart(); // a page on its way belongs to the tab that was shown
    m_selectedTabType = tab.type;
    m_list = itemsOf(tab.movies);
    if (m_grid)
        m_grid->setRecords(recordsOf(*m_list));
    updateTabMarks();
    updateListArea();
    emit listChanged();
    if (m_grid)
        QTimer::singleShot(0, this, &StudioDetailView::checkLoadingRowInSight);
}

// The click handler captures only the index and looks the tab up when clicked, so it reads the
// model as it is at that moment.
QWidget *StudioDetailView::buildTab(qsizetype index, QWidget *parent)
{
    const List &tab = m_detailModel->list.at(index);
    auto *face = new CapsuleText(tab.title, UgFont(22), kTabPadding);
    auto *button = new PlaintButton(face, parent);
    button->setFixedSize(kTabWidth, face->sizeHint().height());
    button->setAccessibleName(tab.title);
    connect(button, &QAbstractButton::clicked, this, [this, index] { changeTab(m_detailModel->list.at(index)); });
    markTab(index, button);
    return button;
}

// The button must be one made by buildTab, because the casts assume a PlaintButton whose label is
// a CapsuleText.
void StudioDetailView::markTab(qsizetype index, QWidget *button) const
{
    // Tabs of one type are one tab: all of them show selected.
    static_cast<CapsuleText *>(static_cast<PlaintButton *>(button)->label())
        ->setFill(m_detailModel->list.at(index).type == m_selectedTabType ? namedColor(QStringLiteral("blue"))
                                                                          : QColor(Qt::transparent));
}

// Only tabs already built are restyled here. Tabs built later get their mark from markTab in
// buildTab.
void StudioDetailView::updateTabMarks()
{
    if (m_tabs)
        m_tabs->forEachBuilt([this](qsizetype index, QWidget *button) { markTab(index, button); });
}

// The widgets the tab column holds, cast back to the PlaintButton type that buildTab makes.
QList<PlaintButton *> StudioDetailView::tabButtons() const
{
    QList<PlaintButton *> buttons;
    if (m_tabs) {
        for (QWidget *button : m_tabs->rows())
            buttons.append(static_cast<PlaintButton *>(button));
    }
    return buttons;
}

// Nothing is asked for without a studio, without more pages, or with an empty list. A request goes
// out only when the paging hands out a ticket.
void StudioDetailView::loadMore()
{
    if (!m_paging.hasMore() || !m_list || m_list->isEmpty() || !m_detailItem)
        return;
    if (const auto ticket = m_paging.next())
        getMovies(*ticket);
}

// The ticket's page number and the selected tab's type go into the request.
void StudioDetailView::getMovies(const ListPaging::Ticket &ticket)
{
    const QString path = QStringLiteral("/tvapi/Studios/getMovies?limit=%1&page=%2&id=%3&type=%4")
                             .arg(kLimit)
                             .arg(ticket.asked)
                             .arg(m_detailItem->id)
                             .arg(m_selectedTabType);
    Http::get(path, this, [this, ticket](const Http::Reply &reply) {
        if (!m_paging.accept(ticket))
            return; // another tab is shown now; its own paging goes on from its first page
        // A failed page is asked for again by the next load rather than skipped.
        auto fail = [this, ticket] { m_paging.failed(ticket); };
        if (!reply) {
            logLine(QStringLiteral("More 请求失败!"));
            return fail();
        }
        const QJsonValue data = reply->value(QStringLiteral("data"));
        if (!Http::isSuccess(*reply) || !data.isObject())
            return fail();
        const auto decoded = toModel<CommonList>(dictToJsonText(data.toObject()));
        if (!decoded)
            return fail();
        // A full page means more may follow. For example, with a page size of 24, 24 titles keep
        // paging going and 10 titles end it. An empty page ends paging at the reported page.
        if (!decoded->data.isEmpty()) {
            m_paging.setHasMore(decoded->perPage <= decoded->data.size());
            m_list->append(decoded->data);
            m_grid->appendRecords(recordsOf(decoded->data));
            m_paging.arrived(ticket, decoded->currentPage);
        } else {
            m_paging.ended(ticket, decoded->currentPage);
            logLine(QStringLiteral("Recent 所有数据读取完毕! %1!").arg(m_paging.page()));
        }
        updateListArea();
        emit listChanged();
        // Once paging is free the check runs again, so a loading row still in sight keeps pulling
        // pages.
        m_paging.whenFree(this, &StudioDetailView::checkLoadingRowInSight);
    });
}

void StudioDetailView::checkLoadingRowInSight()
{
    if (!m_loadingRow || m_paging.loading() || !m_paging.hasMore() || !m_list || m_list->isEmpty())
        return;
    if (loadingRowInSight(m_loadingRow))
        loadMore();
}

// Either the empty view or the list shows. Inside the list, either the loading row or the end text
// shows, depending on whether more pages remain.
void StudioDetailView::updateListArea()
{
    if (!m_listArea)
        return;
    const bool any = m_list && !m_list->isEmpty();
    m_empty->setVisible(!any);
    m_listArea->setVisible(any);
    m_loadingRow->setVisible(m_paging.hasMore());
    m_endText->setVisible(!m_paging.hasMore());
}

// requireUser gets closePage as its callback, and a false result ends the action. The flag blocks
// a second favourite or subscribe request until the first reply arrives.
bool StudioDetailView::startAction()
{
    if (!MarkActions::requireUser([this] { closePage(); }))
        return false;
    if (m_actionLoading || !m_detailItem)
        return false;
    m_actionLoading = true; // one favourite or subscribe request at a time, for both buttons
    return true;
}

// The flag is cleared on any reply. The mark changes only when markOf returns a value, but
// marksChanged is emitted either way.
void StudioDetailView::addList()
{
    if (!startAction())
        return;
    Http::get(QStringLiteral("/tvapi/UserMovieControl/addFavoriteList?content_id=%1&type=20").arg(m_detailItem->id),
              this, [this](const Http::Reply &reply) {
                  m_actionLoading = false;
                  if (const auto on = MarkActions::markOf(reply, QStringLiteral("is_collect"),
                                                          QStringLiteral("addList 请求失败!"))) {
                      m_isCollect = *on;
                      if (m_favouriteFace)
                          m_favouriteFace->setOn(m_isCollect);
                  }
                  emit marksChanged();
              });
}

void StudioDetailView::toggleSubscribe()
{
    if (!startAction())
        return;
    // The request is chosen from the current mark: a subscribed studio asks for removal, an
    // unsubscribed one for adding.
    const QString kind = m_isSubscribe ? QStringLiteral("remove") : QStringLiteral("add");
    Http::get(QStringLiteral("/tvapi/UserMovieControl/subscribe?subscribe_type=2&movie_id=%1&type=%2")
                  .arg(m_detailItem->id)
                  .arg(kind),
              this, [this](const Http::Reply &reply) {
                  m_actionLoading = false;
                  if (const auto on = MarkActions::markOf(reply, QStringLiteral("is_subscribe"),
                                                          QStringLiteral("subscribe 请求失败!"))) {
                      m_isSubscribe = *on;
                      if (m_subscribeFace)
                          m_subscribeFace->setOn(m_isSubscribe);
                  }
                  emit marksChanged();
              });
}

// The title opens in this view's own overlay, above the studio page.
void StudioDetailView::openItem(const MovieListItem &item)
{
    m_detail->open(playerDataFor(item));
}

// This only clears the binding; hiding the page is left to whoever holds it.
void StudioDetailView::closePage()
{
    m_showDetail.set(false);
}
