/*
 * A full-window panel that pages through the viewer's watch history or saved list, one type tab at
 * a time, in a four-column grid of cards. Its header holds a close button, a title and a tab
 * strip, above a stack of spinner, empty state and scrolling grid. The first non-spontaneous show
 * builds the tabs and selects one. Each tab change restarts m_paging and asks for page one.
 * Replies must pass m_paging.accept before handleReply merges them into m_list and the grid, and
 * seeing the loading row asks for the next page. A failed request, like the close button, sets the
 * show binding to false.
 */
#include "account/RecentAndList.h"

#include "account/CapsuleLabel.h"
#include "account/RecentGrid.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "pages/TileTap.h"
#include "widgets/BusyIndicator.h"
#include "widgets/Colors.h"
#include "widgets/FeedParts.h"
#include "widgets/Fonts.h"
#include "widgets/OnScreenTracker.h"
#include "widgets/PlainLabel.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundCloseButton.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"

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

const QColor kStripFill(128, 128, 128, 77);
const QColor kSelectedFill(0x0a, 0x84, 0xff);

} // namespace

RecentAndList::RecentAndList(Binding<bool> show, const QString &type, QWidget *parent)
    : QWidget(parent), m_show(std::move(show)), m_type(type), m_itemSize(itemSizeFor(Consts::screenWidth))
{
    logLine(QStringLiteral("inininininiit"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_detail = new DetailOverlay(this);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(kInset, kInset, kInset, kInset);
    headerRow->setSpacing(0);
    m_close = roundCloseButton(24, kStripFill, header);
    connect(m_close, &QAbstractButton::clicked, this, &RecentAndList::closePanel);
    headerRow->addWidget(m_close);
    headerRow->addSpacing(20);
    m_title = plainLabel(titleFor(type), UgFont(28), QColor(255, 255, 255, 204), header);
    headerRow->addWidget(m_title);
    headerRow->addStretch(1);
    // A capsule: each radius is cut to half the height.
    m_tabStrip = new RoundedCorners(kStripFill, 999, 999, 999, 999, header);
    auto *strip = new QHBoxLayout(m_tabStrip);
    strip->setContentsMargins(2, 2, 2, 2);
    strip->setSpacing(0);
    m_tabStrip->hide(); // until the tabs are set up
    headerRow->addWidget(m_tabStrip);
    column->addWidget(header);

    auto *body = new QWidget(this);
    // Stack order: spinner, empty state, then the scroll area; updateContent passes all three to
    // showFeedState.
    m_stack = new QStackedLayout(body);
    m_spinner = new QWidget(body);
    auto *spinnerLayout = new QVBoxLayout(m_spinner);
    spinnerLayout->addWidget(new BusyIndicator(m_spinner), 0, Qt::AlignCenter);
    m_stack->addWidget(m_spinner);
    m_empty = feedEmptyState(QStringLiteral("مەزمۇن يوق ~ "), body);
    m_stack->addWidget(m_empty);

    auto *content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(kInset, 0, kInset, 0);
    list->setSpacing(0);
    // A tapped card goes to openItem.
    m_grid = new RecentGrid(m_itemSize, [this](const MovieListItem &item) { openItem(item); }, content);
    list->addWidget(m_grid);
    list->addSpacing(kInset);
    m_loadingRow = feedLoadingRow(content);
    list->addWidget(m_loadingRow);
    QLabel *end = feedFooterText(QStringLiteral("مۇشۇنچىلىك بوسا بولا ~"), content);
    end->setAlignment(Qt::AlignCenter);
    m_endText = end;
    list->addWidget(m_endText);
    list->addSpacing(kInset);
    list->addStretch(1);
    m_scroll = bareScrollArea(content, body);
    m_stack->addWidget(m_scroll);
    column->addWidget(body, 1);

    // Scrolling tells the grid to refresh its cells.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_grid, &RecentGrid::updateCells);
    // The cards are a quarter of the window's width: they follow it once it has settled.
    followWindowSize(this, [this] {
        m_itemSize = itemSizeFor(Consts::screenWidth);
        m_grid->setItemSize(m_itemSize);
    });
    followLoadingRow(m_scroll, m_loadingRow, this, [this] { checkLoadingRowInSight(); });
    // With m_list unset and nothing asked yet, this shows the state of a list not yet loaded.
    updateContent();
}

RecentAndList::~RecentAndList()
{
    // The loading row is taken off the shared tracker before it goes with this widget.
    OnScreenTracker::instance().unwatch(m_loadingRow);
}

void RecentAndList::setDetailPageFactory(DetailPageFactory factory)
{
    // The factory is static on DetailOverlay, so it is shared by every panel.
    DetailOverlay::setFactory(std::move(factory));
}

QList<TopTabItem> RecentAndList::builtTabs()
{
    // The same five types as the ranking page's type strip.
    return MockData::rankTypeTabs();
}

QString RecentAndList::titleFor(const QString &type)
{
    // Any type other than "recent" gets the second title.
    return type == QLatin1String("recent") ? QStringLiteral("كۆرگەنلىرىم") : QStringLiteral("تىزىملىكىم");
}

QString RecentAndList::pathFor(const QString &type)
{
    // Any other type gets an empty path.
    if (type == QLatin1String("recent"))
        return QStringLiteral("/tvapi/UserMovieControl/recentListMoreV2");
    if (type == QLatin1String("collect"))
        return QStringLiteral("/tvapi/UserMovieControl/getFavoriteListMoreV2");
    return QString();
}

QSizeF RecentAndList::itemSizeFor(double screenWidth)
{
    // Two insets of 36 and three pads of 26 between the four columns.
    const double width = (screenWidth - 3 * kPad - 2 * kInset) / 4;
    // For a 1280-wide screen: (1280 − 78 − 72) / 4 = 282.5 wide and 282.5 × 0.5625 ≈ 158.9 high,
    // which is 16:9.
    return QSizeF(width, 0.5625 * width);
}

std::optional<PlayerData> RecentAndList::playerDataFor(const MovieListItem &item)
{
    // A card with no movie id opens nothing; isToplam counts only when it is exactly 1.
    if (!item.movieID)
        return std::nullopt;
    return detailHandOff(*item.movieID, item.isToplam && *item.isToplam == 1);
}

void RecentAndList::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show the application itself makes starts loading; shows from the window
    // system and later shows are ignored.
    if (m_started || event->spontaneous())
        return;
    m_started = true;
    // Deferred to the event loop so the show finishes before the tabs are built and the first
    // request goes out.
    QTimer::singleShot(0, this, &RecentAndList::initTabs);
}

void RecentAndList::initTabs()
{
    const QList<TopTabItem> built = builtTabs();
    // The strip shows the tabs in the reverse of builtTabs' order.
    QList<TopTabItem> shown(built.crbegin(), built.crend());
    m_tabList = shown;
    rebuildTabs();
    // The first built type is the one selected, which sits at the strip's far end.
    changeTab(built.first());
}

void RecentAndList::rebuildTabs()
{
    auto *strip = static_cast<QHBoxLayout *>(m_tabStrip->layout());
    // Each old button is deleted with its layout item before new ones are made.
    while (QLayoutItem *item = strip->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    m_tabButtons.clear();
    // The strip stays hidden when there are no tabs.
    m_tabStrip->setVisible(m_tabList && !m_tabList->isEmpty());
    if (!m_tabList)
        return;
    for (const TopTabItem &tab : std::as_const(*m_tabList)) {
        const QColor fill = tab.id == m_selectedTabId ? kSelectedFill : QColor(Qt::transparent);
        auto *label = new CapsuleLabel(tab.text, UgFont(26), fill, QMargins(36, 10, 36, 10));
        auto *button = new PlaintButton(label, m_tabStrip);
        button->setAccessibleName(tab.text);
        connect(button, &QAbstractButton::clicked, this, [this, tab] { clickTab(tab); });
        strip->addWidget(button);
        m_tabButtons.append(button);
    }
}

void RecentAndList::clickTab(const TopTabItem &tab)
{
    // A click while a page is loading is ignored.
    if (m_paging.loading())
        return;
    changeTab(tab);
}

void RecentAndList::changeTab(const TopTabItem &tab)
{
    // Restarting first makes m_paging.accept refuse replies to requests from the old tab.
    m_paging.restart();
    m_selectedTabId = tab.id;
    for (PlaintButton *button : std::as_const(m_tabButtons)) {
        // Button i was built from m_tabList entry i in rebuildTabs, so the index matches the tab.
        const qsizetype i = m_tabButtons.indexOf(button);
        const bool chosen = m_tabList && m_tabList->at(i).id == tab.id;
        static_cast<CapsuleLabel *>(button->label())->setFill(chosen ? kSelectedFill : QColor(Qt::transparent));
    }
    // No list means the spinner shows until page one answers.
    m_list.reset();
    m_params = tab.param;
    m_grid->setItems({});
    updateContent();
    emit listChanged();
    getList(m_paging.start());
}

void RecentAndList::nextPage()
{
    // next() gives nothing when there are no more pages or a request is already out.
    if (const auto ticket = m_paging.next())
        getList(*ticket);
}

void RecentAndList::getList(const ListPaging::Ticket &ticket)
{
    // For example, page 2 of "recent" asks recentListMoreV2?limit=<kLimit>&page=2&<tab params>.
    const QString path = pathFor(m_type) + QStringLiteral("?limit=") + QString::number(kLimit) +
                         QStringLiteral("&page=") + QString::number(ticket.asked) + QLatin1Char('&') + m_params;
    Http::get(path, this, [this, ticket](const Http::Reply &reply) {
        // The tab was changed since: this reply belongs to a list no longer shown, and the
        // newer request owns the loading flag.
        if (m_paging.accept(ticket))
            handleReply(reply, ticket);
    });
}

void RecentAndList::handleReply(const std::optional<QJsonObject> &reply, const ListPaging::Ticket &ticket)
{
    // No reply at all closes the panel.
    if (!reply)
        return failed();
    if (!Http::isSuccess(*reply)) {
        m_paging.failed(ticket); // the next try asks for the same page rather than skipping it
        return;
    }
    const QJsonValue data = reply->value(QStringLiteral("data"));
    // A successful envelope without an object in "data" also closes the panel.
    if (!data.isObject())
        return failed();
    const auto decoded = toModel<CommonList>(dictToJsonText(data.toObject()));
    if (!decoded) {
        // An undecodable page is retried at the same page number, like a refused one.
        m_paging.failed(ticket);
        return;
    }
    const qint64 current = decoded->currentPage;
    if (!decoded->data.isEmpty()) {
        // Counts only: the titles of someone's history are not for the log.
        logLine(QStringLiteral("Recent %1 page %2: %3 items").arg(m_type).arg(current).arg(decoded->data.size()));
        // The reported page decides; a page with no list to join starts one.
        if (current == 1 || !m_list) {
            m_list = decoded->data;
            // A first page resets m_list, the grid and hasMore, so a list that restarted at page 1
            // is not duplicated.
            m_paging.setHasMore(true);
            m_grid->setItems(decoded->data);
        } else {
            m_list->append(decoded->data);
            m_grid->appendItems(decoded->data);
        }
        // The page the reply reports, not the one asked for, becomes where the list stands.
        m_paging.arrived(ticket, current);
    } else {
        // An empty first page, or an empty page with no list yet, makes an empty list so the empty
        // state shows.
        if (ticket.asked == 1 || !m_list) {
            m_list = QList<MovieListItem>();
            m_grid->setItems({});
        }
        // Paging ends here; later loading-row sightings ask for nothing.
        m_paging.ended(ticket, current);
        logLine(QStringLiteral("Recent 所有数据读取完毕! %1!").arg(current));
    }
    updateContent();
    emit listChanged();
    // Once m_paging is free, checkLoadingRowInSight runs again, so a short list whose loading row
    // is already visible asks for the next page without a scroll.
    m_paging.whenFree(this, &RecentAndList::checkLoadingRowInSight);
}

void RecentAndList::failed()
{
    logLine(QStringLiteral("Recent 请求失败!"));
    // Clearing the binding hides the panel.
    m_show.set(false);
}

void RecentAndList::checkLoadingRowInSight()
{
    // Nothing is asked while a request is out, after the last page, before a non-empty list or
    // while hidden.
    if (m_paging.loading() || !m_paging.hasMore() || !m_list || m_list->isEmpty() || !isVisible())
        return;
    if (loadingRowInSight(m_loadingRow))
        nextPage();
}

void RecentAndList::updateContent()
{
    // Arguments: loaded or not (spinner), loaded but empty (empty state), and hasMore choosing
    // loading row or end text.
    showFeedState(m_stack, m_list.has_value(), m_list && m_list->isEmpty(), m_spinner, m_empty, m_scroll,
                  m_loadingRow, m_endText, m_paging.hasMore());
}

void RecentAndList::openItem(const MovieListItem &item)
{
    if (const auto data = playerDataFor(item))
        m_detail->open(*data);
}

void RecentAndList::closePanel()
{
    m_show.set(false);
}

void RecentAndList::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Every pixel is filled each time, as WA_OpaquePaintEvent, set in the constructor, requires.
    painter.fillRect(rect(), namedColor(QStringLiteral("Background")));
}
