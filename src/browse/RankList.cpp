/*
 * Builds and runs the ranking panel: a header of tab strips chosen by the kind, over a stack that
 * shows a spinner, an empty view or a scrolling column of rows. The first show that the program
 * causes schedules initTabs and reloadList. reloadList restarts paging, rebuilds the query from
 * the selected tabs, clears the list and asks for the first page. Each reply is checked against
 * its ticket before it replaces or extends m_list. LazyColumn builds entries on demand through
 * buildEntry, the loading row coming into sight asks for the next page, and width changes pass
 * through a throttle that rebuilds rows for new metrics.
 */
#include "browse/RankList.h"

#include "app/Consts.h"
#include "app/Log.h"
#include "browse/RankQuery.h"
#include "browse/RankTabStrip.h"
#include "browse/ResizeThrottle.h"
#include "models/PageModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "pages/DetailOverlay.h"
#include "pages/ObserverdParam.h"
#include "pages/TileTap.h"
#include "widgets/BusyIndicator.h"
#include "widgets/Colors.h"
#include "widgets/FeedParts.h"
#include "widgets/Fonts.h"
#include "widgets/LazyColumn.h"
#include "widgets/OnScreenTracker.h"
#include "widgets/PlainLabel.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundCloseButton.h"
#include "widgets/SizeRule.h"

#include <QHBoxLayout>
#include <QLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedLayout>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// A function-local static, so setClock and now share one clock across every panel.
RankList::Clock &injectedClock()
{
    static RankList::Clock c;
    return c;
}

QDateTime now()
{
    // An empty Clock falls back to the system clock.
    return injectedClock() ? injectedClock()() : QDateTime::currentDateTime();
}

// The rank number stands this far past the row's right edge.
constexpr int kNumberShift = 100;

// One entry of the list: the row as a button, centred, with the space under it, and for
// the "rank" kind the row's place as a large number that reaches past its right edge.
class RankEntry : public QWidget
{
public:
    RankEntry(const RankListItem &item, qsizetype position, bool numbered, const RankRowMetrics &metrics,
              QWidget *parent)
        : QWidget(parent)
    {
        m_row = new RankRow(item, metrics);
        m_button = new PlaintButton(m_row, this);
        m_button->setFixedSize(m_row->size());
        if (numbered) {
            // The number comes from the row's position in the list through RankRow::rankText.
            m_number = plainLabel(RankRow::rankText(position), systemFont(72, QFont::DemiBold), Qt::white, this);
            // Clicks on the part of the number that lies over the row pass through to the button.
            m_number->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_number->adjustSize();
        }
        // The same terms as entryHeight, which gives the height a row takes before it is built,
        // here taken from the built row.
        setFixedHeight(m_row->height() + RankList::kPad + Metrics::defaultSpacing);
    }

    RankRow *row() const { return m_row; }
    PlaintButton *button() const { return m_button; }
    QLabel *number() const { return m_number; }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        // Centres the button, then puts the number's right edge kNumberShift past the button's
        // right edge, vertically centred on it. For example, a width of 1000 and a button of 800
        // give x = 100, and the number ends at 100 + 800 + 100 = 1000.
        const int x = (width() - m_button->width()) / 2;
        m_button->move(x, 0);
        if (m_number) {
            const int right = x + m_button->width() + kNumberShift;
            m_number->move(right - m_number->width(), (m_button->height() - m_number->height()) / 2);
        }
    }

private:
    RankRow *m_row = nullptr;
    PlaintButton *m_button = nullptr;
    QLabel *m_number = nullptr;
};

// The height LazyColumn reserves for an unbuilt row, taken from the current metrics.
int entryHeight(const RankRowMetrics &metrics)
{
    return qRound(metrics.listH) + RankList::kPad + Metrics::defaultSpacing;
}

// A frame as wide as the panel with a strip centred in it and the close button over its
// leading end.
class CloseFrame : public QWidget
{
public:
    // The close button stays out of the layout. It is reparented, raised over the strip and placed
    // by hand in resizeEvent, and the minimum height keeps room for it.
    CloseFrame(QWidget *strip, QWidget *close, QWidget *parent) : QWidget(parent), m_close(close)
    {
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(0, 0, 0, 0);
        row->addStretch(1);
        row->addWidget(strip);
        row->addStretch(1);
        close->setParent(this);
        setMinimumHeight(close->sizeHint().height());
        close->raise();
    }

protected:
    void resizeEvent(QResizeEvent *) override
    {
        const QSize size = m_close->sizeHint();
        // The leading end is the left edge, or the right edge in right-to-left layouts. The button
        // is centred vertically.
        const int x = layoutDirection() == Qt::RightToLeft ? width() - size.width() : 0;
        m_close->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
    }

private:
    QWidget *m_close;
};

QWidget *centredSpinner(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->addWidget(new BusyIndicator(box), 0, Qt::AlignCenter);
    return box;
}

} // namespace

// m_kind is read once from showRank's param. Without showRank it is empty, and buildHeader then
// builds an empty header. Metrics start from the screen width until resizeRows replaces them from
// the panel's own width.
RankList::RankList(ObserverdParam *showRank, QWidget *parent)
    : QWidget(parent), m_showRank(showRank), m_kind(showRank ? showRank->param() : QString()),
      m_metrics(RankRowMetrics::forWidth(Consts::screenWidth))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_detail = new DetailOverlay(this);
    m_throttle = new ResizeThrottle(kThrottleMs, [this](const QSizeF &) { resizeRows(); }, this);

    m_rootLayout = new QVBoxLayout(this);
    m_rootLayout->setContentsMargins(0, 0, 0, 0);
    m_rootLayout->setSpacing(0);
    m_header = new QWidget(this);
    m_rootLayout->addWidget(m_header);

    auto *stackHolder = new QWidget(this);
    m_stack = new QStackedLayout(stackHolder);
    m_rootLayout->addWidget(stackHolder, 1);

    m_spinner = centredSpinner(stackHolder);
    m_stack->addWidget(m_spinner);
    m_empty = feedEmptyState(QStringLiteral("مەزمۇن يوق ~ "), stackHolder);
    m_stack->addWidget(m_empty);

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(kPad, 0, kPad, 0);
    column->setSpacing(0);
    // The height callback reads m_metrics at call time, so metrics set by resizeRows apply to the
    // rows appended after it.
    m_rows = new LazyColumn([this](qsizetype index, QWidget *p) { return buildEntry(index, p); },
                            [this](qsizetype) { return entryHeight(m_metrics); }, content);
    column->addWidget(m_rows);
    column->addSpacing(kPad);
    m_footer = new QWidget(content);
    auto *footer = new QVBoxLayout(m_footer);
    footer->setContentsMargins(0, 0, 0, 0);
    m_loadingRow = feedLoadingRow(m_footer);
    footer->addWidget(m_loadingRow);
    QLabel *endText = feedFooterText(QStringLiteral("مۇشۇنچىلىك بوسا بولا ~"), m_footer);
    endText->setAlignment(Qt::AlignCenter);
    m_endText = endText;
    footer->addWidget(m_endText);
    column->addWidget(m_footer);
    column->addSpacing(kPad);
    column->addStretch(1);
    m_scroll = bareScrollArea(content, stackHolder);
    m_stack->addWidget(m_scroll);

    // Scrolling lets the column build the rows that come into view.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_rows, &LazyColumn::updateRows);
    followLoadingRow(m_scroll, m_loadingRow, this, [this] { checkLoadingRowInSight(); });

    // Builds the header before any tabs exist, so the layout is complete at construction; initTabs
    // rebuilds it.
    buildHeader();
    updateContent();
}

RankList::~RankList()
{
    // The loading row is watched through followLoadingRow; it is unwatched here as the panel goes
    // away.
    OnScreenTracker::instance().unwatch(m_loadingRow);
}

void RankList::setClock(Clock c)
{
    injectedClock() = std::move(c);
}

const std::optional<PlayerData> &RankList::detailData() const
{
    return m_detail->data();
}

bool RankList::showDetail() const
{
    return m_detail->isShown();
}

QWidget *RankList::detailPage() const
{
    return m_detail->page();
}

RankRow *RankList::row(qsizetype position) const
{
    auto *entry = dynamic_cast<RankEntry *>(m_rows->row(position));
    return entry ? entry->row() : nullptr;
}

QWidget *RankList::rankNumber(qsizetype position) const
{
    auto *entry = dynamic_cast<RankEntry *>(m_rows->row(position));
    return entry ? entry->number() : nullptr;
}

void RankList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show that the program causes starts the panel. Spontaneous shows from the
    // window system and any later show do not reload.
    if (m_started || event->spontaneous())
        return;
    m_started = true;
    // The panel's task: its tabs, then the first page of the first tabs.
    QTimer::singleShot(0, this, [this] {
        initTabs();
        reloadList();
    });
}

void RankList::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Before the start, resizes are ignored and the screen-width metrics stand.
    if (m_started)
        m_throttle->offer(QSizeF(size()));
}

void RankList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), namedColor(QStringLiteral("Background")));
}

void RankList::initTabs()
{
    // The extra tabs depend on the kind, the injected or system time and the language; the type
    // tabs come from MockData.
    m_extraTabs = RankQuery::extraTabsFor(m_kind, now(), Consts::lang);
    m_typeTabs = MockData::rankTypeTabs();
    buildHeader();
}

void RankList::buildHeader()
{
    // Deleting the layout does not delete its widgets, so the direct children go separately. The
    // pointers into them are then cleared, which lets the header be rebuilt any number of times.
    delete m_header->layout();
    for (QWidget *child : m_header->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        delete child;
    m_close = nullptr;
    m_extraStrip = nullptr;
    m_typeStrip = nullptr;

    const bool today = m_kind == QLatin1String("today");
    const bool recommend = m_kind == QLatin1String("recommend");
    const bool rank = m_kind == QLatin1String("rank");
    auto *column = new QVBoxLayout(m_header);
    column->setSpacing(0);
    // Any other kind gets an empty header without margins.
    if (!today && !recommend && !rank) {
        column->setContentsMargins(0, 0, 0, 0);
        return;
    }
    column->setContentsMargins(kPad, kPad, kPad, kPad);

    auto makeClose = [this] {
        PlaintButton *close = roundCloseButton(24, QColor(128, 128, 128, 77));
        connect(close, &QAbstractButton::clicked, this, &RankList::closePanel);
        m_close = close;
        return close;
    };
    const QColor dark = hexColor(QStringLiteral("#1D1D1D"));
    const QColor light(255, 255, 255, 102);
    const bool hasExtra = m_extraTabs && !m_extraTabs->isEmpty();
    const bool hasType = m_typeTabs && !m_typeTabs->isEmpty();

    // For "recommend", the type strip sits in the close frame. Without type tabs it shrinks to 0×0
    // so the close button still shows. The other kinds put the extra strip in the close frame with
    // the type strip below it; without extra tabs they make no close button.
    if (recommend) {
        m_typeStrip = new RankTabStrip(hasType ? *m_typeTabs : QList<TopTabItem>{}, RankTabButton::Style::Plain,
                                       dark, m_header);
        if (!hasType)
            m_typeStrip->setFixedSize(0, 0);
        column->addWidget(new CloseFrame(m_typeStrip, makeClose(), m_header));
    } else {
        if (hasExtra) {
            m_extraStrip = new RankTabStrip(*m_extraTabs,
                                            today ? RankTabButton::Style::Day : RankTabButton::Style::Plain,
                                            today ? QColor(Qt::transparent) : light, m_header);
            column->addWidget(new CloseFrame(m_extraStrip, makeClose(), m_header));
            column->addSpacing(kPad);
        }
        if (hasType) {
            m_typeStrip = new RankTabStrip(*m_typeTabs, RankTabButton::Style::Plain, today ? dark : light, m_header);
            column->addWidget(m_typeStrip, 0, Qt::AlignHCenter);
        }
    }
    if (m_extraStrip)
        connect(m_extraStrip, &RankTabStrip::tapped, this, &RankList::selectExtraTab);
    if (m_typeStrip)
        connect(m_typeStrip, &RankTabStrip::tapped, this, &RankList::selectTypeTab);
    // The tab indices outlive a rebuild, so the new strips get the marks again.
    updateSelectionMarks();
}

void RankList::updateSelectionMarks()
{
    if (m_extraStrip)
        m_extraStrip->setSelected(m_extraTabIndex);
    if (m_typeStrip)
        m_typeStrip->setSelected(m_typeTabIndex);
}

void RankList::reloadList()
{
    m_paging.restart();
    m_params = RankQuery::params(m_extraTabs, m_extraTabIndex, m_typeTabs, m_typeTabIndex);
    // Resetting m_list means no list yet, until a reply sets one.
    m_list.reset();
    m_rows->clear();
    updateContent();
    emit listChanged();
    // Asks for the current page, which restart has set to 1.
    loadList(m_paging.start());
}

void RankList::loadList(const ListPaging::Ticket &ticket)
{
    Http::get(RankQuery::pageRequest(m_kind, kLimit, ticket.asked, m_params), this,
              [this, ticket](const Http::Reply &reply) {
                  // A newer choice has reloaded the list since: its own request is the one
                  // that counts, and this page belongs to a list that is gone.
                  if (!m_paging.accept(ticket))
                      return;
                  const qint64 asked = ticket.asked;
                  // A missing reply closes the panel through failRequest. A non-success reply, or
                  // a page that does not decode, only resets the page so the next try asks for it
                  // again.
                  if (!reply)
                      return failRequest();
                  if (!Http::isSuccess(*reply)) {
                      m_paging.failed(ticket); // the next try asks for the same page again
                      return;
                  }
                  const QJsonValue data = reply->value(QStringLiteral("data"));
                  const QJsonValue listValue = data.toObject().value(QStringLiteral("list"));
                  // A reply whose data or list is not an object closes the panel.
                  if (!data.isObject() || !listValue.isObject())
                      return failRequest();
                  const auto decoded = toModel<Paginate<RankListItem>>(dictToJsonText(listValue.toObject()));
                  if (!decoded) {
                      m_paging.failed(ticket);
                      return;
                  }
                  if (!decoded->data) {
                      logLine(QStringLiteral("Rank 请求失败 , Data is nil !"));
                      m_paging.failed(ticket);
                      return;
                  }
                  const QList<RankListItem> &items = *decoded->data;
                  const qint64 currentPage = decoded->currentPage;
                  // On an empty page, the list is set to empty if page 1 was asked for or no list
                  // existed yet; otherwise the rows already shown stay.
                  if (items.isEmpty()) {
                      if (asked == 1 || !m_list) {
                          m_list = QList<RankListItem>();
                          m_rows->clear();
                      }
                      m_paging.ended(ticket, currentPage);
                      logLine(QStringLiteral("Rank 所有数据读取完毕! %1!").arg(currentPage));
                      updateContent();
                      emit listChanged();
                      return;
                  }
                  // The reported page decides; a page with no list to join starts one.
                  if (currentPage == 1 || !m_list) {
                      // For example, a reply that reports page 1 with 20 items replaces the list
                      // and rebuilds 20 rows, while a reply reporting page 3 appends its items
                      // after the rows already there.
                      m_list = items;
                      m_paging.setHasMore(true);
                      m_rows->clear();
                      m_rows->append(items.size());
                  } else {
                      m_list->append(items);
                      m_rows->append(items.size());
                  }
                  m_paging.arrived(ticket, currentPage);
                  updateContent();
                  emit listChanged();
                  m_paging.whenFree(this, &RankList::checkLoadingRowInSight);
              });
}

void RankList::failRequest()
{
    logLine(QStringLiteral("Rank 请求失败!"));
    // The panel closes by clearing showRank's show; without showRank the failure is only logged.
    if (m_showRank)
        m_showRank->setShow(false);
}

void RankList::loadMore()
{
    // next gives nothing while a request is under way, so repeated triggers make one request.
    if (const auto ticket = m_paging.next())
        loadList(*ticket);
}

void RankList::checkLoadingRowInSight()
{
    // No more pages are asked for while a request is in flight, after the last page, or while the
    // list is missing or empty.
    if (m_paging.loading() || !m_paging.hasMore() || !m_list || m_list->isEmpty())
        return;
    // The row's own place can lag behind a list that grew while the list was hidden (a
    // tab change shows the spinner): where the rows end decides.
    const int footerTop = m_rows->y() + m_rows->height() + kPad;
    const QScrollBar *bar = m_scroll->verticalScrollBar();
    // Both must hold: the row is seen, and the rows' end lies above the viewport's bottom. For
    // example, rows ending at 2000 give a footerTop of 2036, and a scroll value of 1500 with a
    // viewport of 600 reaches 2100, so loadMore runs.
    if (loadingRowInSight(m_loadingRow) && footerTop < bar->value() + m_scroll->viewport()->height())
        loadMore();
}

void RankList::updateContent()
{
    showFeedState(m_stack, m_list.has_value(), m_list && m_list->isEmpty(), m_spinner, m_empty, m_scroll,
                  m_loadingRow, m_endText, m_paging.hasMore());
    // Rows added while the list was hidden behind the spinner leave the column's layout
    // with the footer where the empty list ended: place it under the rows now.
    QLayout *column = m_scroll->widget()->layout();
    column->invalidate();
    column->activate();
}

void RankList::selectExtraTab(int position)
{
    // A missing tab list or an index out of range is ignored. Choosing the tab already selected
    // still reloads.
    if (!m_extraTabs || position < 0 || position >= m_extraTabs->size())
        return;
    m_extraTabIndex = position;
    updateSelectionMarks();
    reloadList();
}

void RankList::selectTypeTab(int position)
{
    if (!m_typeTabs || position < 0 || position >= m_typeTabs->size())
        return;
    m_typeTabIndex = position;
    updateSelectionMarks();
    reloadList();
}

PlayerData RankList::playerDataFor(const RankListItem &item)
{
    // isToplam counts only when it is present and equals 1.
    return detailHandOff(item.id, item.isToplam && *item.isToplam == 1);
}

void RankList::openTitle(const RankListItem &item)
{
    m_detail->open(playerDataFor(item));
}

void RankList::closePanel()
{
    if (m_showRank)
        m_showRank->setShow(false);
}

QWidget *RankList::buildEntry(qsizetype position, QWidget *parent)
{
    // A position past the list's end builds no entry.
    if (!m_list || position >= m_list->size())
        return nullptr;
    auto *entry = new RankEntry(m_list->at(position), position, m_kind == QLatin1String("rank"), m_metrics, parent);
    // The click looks the item up by position again, with a bounds check, because the list can
    // change while the entry exists.
    connect(entry->button(), &QAbstractButton::clicked, this, [this, position] {
        if (m_list && position < m_list->size())
            openTitle(m_list->at(position));
    });
    return entry;
}

void RankList::resizeRows()
{
    const RankRowMetrics metrics = RankRowMetrics::forWidth(width());
    // Only a changed row width rebuilds.
    if (qFuzzyCompare(metrics.listW, m_metrics.listW))
        return;
    // The new metrics are kept even with no list, so rows built later use them.
    m_metrics = metrics;
    if (!m_list || m_list->isEmpty())
        return;
    // Rows are cheap to build again, and only the ones in sight are.
    m_rows->clear();
    m_rows->append(m_list->size());
}
