/*
 * Builds the membership purchase page and runs its price and order steps. The constructor lays out
 * a header, a stack that shows a spinner until the price list arrives, a scrolling body of price
 * tabs, lazily built price cards, a QR column and a rights grid, and a notice panel that floats
 * over the content. The first real show starts polling and, one event-loop turn later, loads the
 * price list if a user is signed in. The reply picks a tab, which rebuilds the cards and selects
 * the first price. Selecting a price drops the previous order and then reuses a cached order for
 * that user and price or requests a new one; drawQrCode records the order and its check type for
 * the polling code, and m_closed and m_paid, read through settled(), keep later replies from
 * acting.
 */
#include "account/VipPage.h"

#include "account/VipPriceCard.h"
#include "account/VipQrBox.h"
#include "account/VipRightsGrid.h"
#include "account/VipTabLabel.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "app/Log.h"
#include "app/StorageUtil.h"
#include "app/StringExt.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "widgets/BusyIndicator.h"
#include "widgets/Colors.h"
#include "widgets/FeedParts.h"
#include "widgets/Fonts.h"
#include "widgets/LazyColumn.h"
#include "widgets/LineLimitedText.h"
#include "widgets/PlainLabel.h"
#include "widgets/PlaintButton.h"
#include "widgets/QrCodeView.h"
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
#include <QVariantAnimation>

namespace {

const QColor kGold(0xFC, 0xDB, 0x84);
const QColor kRed80(255, 0, 0, qRound(0.8 * 255));
// Vertical margin used both for the page and for the scroll box inside the content area.
constexpr int kPad = 56;
constexpr int kCardGap = 16; // above every price card
// Each constructor copies this into m_pollMs, so a change here reaches only pages built
// afterwards.
int g_pollMs = VipPage::kPollMs;

// Wraps child in a margin-free box centred both ways, so the stacked layout stretches the box
// while the child keeps its own size.
QWidget *centred(QWidget *child, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child, 0, Qt::AlignCenter);
    return box;
}

} // namespace

VipPage::VipPage(Binding<bool> show, QWidget *parent) : QWidget(parent), m_show(std::move(show))
{
    // paintEvent fills the whole rect with the background colour, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_pollMs = g_pollMs;

    auto *column = new QVBoxLayout(this);
    column->setSpacing(0);
    buildHeader(column);

    m_contentArea = new QWidget(this);
    // Stack index 0 is the spinner and index 1 the scroll box; loadPriceList switches to index 1
    // once a model arrives.
    m_stack = new QStackedLayout(m_contentArea);
    m_loadingSpinner = centred(new BusyIndicator, m_contentArea);
    m_stack->addWidget(m_loadingSpinner);

    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(Metrics::defaultSpacing);
    // The stretches on both sides centre the price column and the QR column as a pair.
    row->addStretch(1);
    row->addWidget(buildPrices(), 0, Qt::AlignTop);
    row->addSpacing(36);
    row->addWidget(buildQrColumn(), 0, Qt::AlignTop);
    row->addStretch(1);
    body->addLayout(row);
    body->addSpacing(56);
    QLabel *rightsTitle = plainLabel(QStringLiteral("ئالى ئەزا ھوقوقلىرى"), QFont(), kGold, content);
    keepRuledFont(rightsTitle, [] { return UgFont(sizeRule(32)); });
    body->addWidget(rightsTitle, 0, Qt::AlignLeading);
    body->addSpacing(36);
    m_rights = new VipRightsGrid(content);
    body->addWidget(m_rights);
    body->addSpacing(50);
    body->addStretch(1);

    auto *scrollBox = new QWidget(m_contentArea);
    auto *scrollLayout = new QVBoxLayout(scrollBox);
    scrollLayout->setContentsMargins(0, kPad, 0, kPad);
    m_scroll = bareScrollArea(content, scrollBox);
    followScroll(m_cards, m_scroll, content->layout());
    scrollLayout->addWidget(m_scroll);
    m_stack->addWidget(scrollBox);
    column->addWidget(m_contentArea, 1);

    // The payment notice floats over the content, centred.
    auto *notice = new RoundedCorners(Qt::white, 16, 16, 16, 16, m_contentArea);
    auto *noticeColumn = new QVBoxLayout(notice);
    noticeColumn->setSizeConstraint(QLayout::SetNoConstraint); // it grows from nothing
    noticeColumn->addStretch(1);
    auto *noticeSpinner = new BusyIndicator(notice);
    noticeSpinner->setColor(Qt::black);
    noticeColumn->addWidget(noticeSpinner, 0, Qt::AlignHCenter);
    noticeColumn->addSpacing(50);
    m_noticeText = plainLabel(QString(), QFont(), Qt::black, notice);
    keepRuledFont(m_noticeText, [] { return UgFont(sizeRule(24)); });
    m_noticeText->setAlignment(Qt::AlignCenter);
    m_noticeText->setWordWrap(true);
    noticeColumn->addWidget(m_noticeText);
    noticeColumn->addStretch(1);
    notice->hide();
    m_notice = notice;
    // Runs from 0 to 1, and each value change re-places the notice, so its side grows from 0 to
    // kNoticeSide around the centre over kNoticeScaleMs.
    m_noticeScale = new QVariantAnimation(this);
    m_noticeScale->setDuration(kNoticeScaleMs);
    m_noticeScale->setStartValue(0.0);
    m_noticeScale->setEndValue(1.0);
    m_noticeScale->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_noticeScale, &QVariantAnimation::valueChanged, this, &VipPage::placeNotice);

    // No order exists yet and m_yiQianyue is false, so the scan notes show and the refusal and
    // notice stay hidden.
    updateQr();
    layoutSizes();
    // Once a new window size has settled: the lengths the page works out from it (its
    // texts follow by themselves), and the price cards made again at the new sizes.
    followWindowSize(this, [this] {
        layoutSizes();
        rebuildCards();
    });
}

VipPage::~VipPage()
{
    // Only a page that appeared has started polling, and a hide that already ran stopTimer is not
    // run again here.
    if (m_appeared && !m_timerStopped)
        stopTimer();
}

void VipPage::setPollInterval(int ms)
{
    g_pollMs = ms;
}

QString VipPage::orderPrefix(qint64 userId)
{
    // For user id 42 this gives "vip_42", and the cache entries of one user never match another's.
    return QStringLiteral("vip_") + QString::number(userId);
}

std::optional<bool> VipPage::flagOf(const QJsonValue &value)
{
    // A JSON bool is taken as it is. Anything else goes through Http::integerOf, and only 1 and 0
    // count, so 2 or a non-number gives nullopt.
    if (value.isBool())
        return value.toBool();
    const auto n = Http::integerOf(value);
    if (n == 1)
        return true;
    if (n == 0)
        return false;
    return std::nullopt;
}

bool VipPage::hasQrImage() const
{
    return m_qrBox->code()->hasCode();
}

// ---- Building --------------------------------------------------------------------

void VipPage::buildHeader(QVBoxLayout *column)
{
    auto *header = new QHBoxLayout;
    header->setSpacing(36);
    m_close = roundCloseButton(sizeRule(24), QColor(142, 142, 147, qRound(0.3 * 255)), this);
    connect(m_close, &QAbstractButton::clicked, this, &VipPage::closeVipPage);
    header->addWidget(m_close, 0, Qt::AlignVCenter);
    QLabel *title = plainLabel(QStringLiteral("TovrinTV Vip 会员"), QFont(), kGold, this);
    keepRuledFont(title, [] { return UgFont(sizeRule(32)); });
    header->addWidget(title, 0, Qt::AlignVCenter);
    header->addStretch(1);
    column->addLayout(header);
}

QWidget *VipPage::buildPrices()
{
    m_priceColumn = new QWidget;
    auto *column = new QVBoxLayout(m_priceColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *strip = new RoundedCorners(QColor(0x25, 0x25, 0x25), VipTabLabel::kRadius, VipTabLabel::kRadius, 0, 0,
                                     m_priceColumn);
    strip->setFixedHeight(80);
    auto *tabs = new QHBoxLayout(strip);
    tabs->setContentsMargins(0, 0, 0, 0);
    tabs->setSpacing(0);
    // Tab 0 shows m_priceModel->priceList and tab 1 zidongPriceList (see selectTab). Each button
    // captures its own index by value.
    const QString names[] = {QStringLiteral("سېتىۋالىمەن"), QStringLiteral("مۇشتەرى بولىمەن")};
    for (int i = 0; i < 2; ++i) {
        auto *label = new VipTabLabel(names[i]);
        auto *button = new PlaintButton(label, strip);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        connect(button, &QAbstractButton::clicked, this, [this, i] { selectTab(i); });
        tabs->addWidget(button, 1);
        m_tabButtons.append(button);
        m_tabLabels.append(label);
    }
    column->addWidget(strip);
    // The cards are built as they come into sight, however many prices there are.
    m_cardsGap = new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Fixed);
    column->addItem(m_cardsGap);
    // The height estimate is read on every call, so rebuildCards must set m_cardEstimate before it
    // appends rows.
    m_cards = new LazyColumn([this](qsizetype position, QWidget *parent) { return buildCard(position, parent); },
                             [this](qsizetype) { return m_cardEstimate; }, m_priceColumn);
    m_cards->setSpacing(kCardGap);
    column->addWidget(m_cards);
    column->addStretch(1);
    // m_tabIndex starts at 0, so the first tab is drawn as selected before any price list arrives.
    updateTabs();
    return m_priceColumn;
}

QWidget *VipPage::buildQrColumn()
{
    m_qrColumn = new QWidget;
    auto *column = new QVBoxLayout(m_qrColumn);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(Metrics::defaultSpacing);
    m_qrBox = new VipQrBox(m_qrColumn);
    column->addWidget(m_qrBox, 0, Qt::AlignHCenter);

    m_scanNotes = new QWidget(m_qrColumn);
    auto *notes = new QVBoxLayout(m_scanNotes);
    notes->setContentsMargins(0, 0, 0, 0);
    notes->setSpacing(0);
    QLabel *scan = plainLabel(QStringLiteral("ئۈندىداردا سىكانىرلاڭ"), QFont(), Qt::white, m_scanNotes);
    keepRuledFont(scan, [] { return UgFont(sizeRule(28)); });
    scan->setAlignment(Qt::AlignCenter);
    notes->addWidget(scan);
    notes->addSpacing(20);
    auto *note = new LineLimitedText(QStringLiteral("ئەسكەرتىش : سىكانىرلاپ بولغاندىن كىيىن باھا ئۆزگەرتمەڭ"), QFont(),
                                     QColor(255, 255, 255, 128), 0, 8, Qt::AlignHCenter | Qt::AlignTop, m_scanNotes);
    keepRuledFont(note, [] { return UgFont(sizeRule(20)); });
    notes->addWidget(note);
    column->addWidget(m_scanNotes);

    // Shown instead of the scan notes while m_yiQianyue is set; updateQr keeps the two exclusive.
    m_refusal = plainLabel(QStringLiteral("قايتا مۇشتەرى بولالمايسىز"), QFont(), kRed80, m_qrColumn);
    keepRuledFont(m_refusal, [] { return UgFont(sizeRule(28)); });
    m_refusal->setAlignment(Qt::AlignCenter);
    column->addWidget(m_refusal);
    column->addStretch(1);
    return m_qrColumn;
}

void VipPage::rebuildCards()
{
    // A card may be the button being clicked: the column lets old ones go later, never
    // under its feet. Cards not built yet are taken to be as tall as the first one.
    m_cards->clear();
    // The estimate comes from a throwaway, unselected card for the first price that is built on
    // the stack only to measure; an empty list gives 0.
    m_cardEstimate = m_priceList.isEmpty() ? 0 : VipPriceCard(m_priceList.first(), false).sizeHint().height();
    m_cardsGap->changeSize(0, m_priceList.isEmpty() ? 0 : kCardGap, QSizePolicy::Minimum, QSizePolicy::Fixed);
    // Without invalidating, the spacer's new height would not take effect until some other change
    // relaid the column.
    m_priceColumn->layout()->invalidate();
    m_cards->append(m_priceList.size());
}

QWidget *VipPage::buildCard(qsizetype position, QWidget *parent)
{
    const int i = int(position);
    // The card is built selected when its row is m_priceIndex. Every selection change rebuilds the
    // cards, so the highlight always follows the selection.
    auto *card = new VipPriceCard(m_priceList.at(i), i == m_priceIndex);
    auto *button = new PlaintButton(card, parent);
    connect(button, &QAbstractButton::clicked, this, [this, i] { selectPrice(i); });
    return button;
}

QList<PlaintButton *> VipPage::priceButtons() const
{
    QList<PlaintButton *> buttons;
    // Rows not built yet come back as null, and static_cast keeps them null; priceCards checks for
    // that before reading the label.
    for (QWidget *button : m_cards->rows())
        buttons.append(static_cast<PlaintButton *>(button));
    return buttons;
}

QList<VipPriceCard *> VipPage::priceCards() const
{
    QList<VipPriceCard *> cards;
    for (PlaintButton *button : priceButtons())
        cards.append(button ? static_cast<VipPriceCard *>(button->label()) : nullptr);
    return cards;
}

void VipPage::updateTabs()
{
    for (int i = 0; i < m_tabLabels.size(); ++i)
        m_tabLabels.at(i)->setSelected(i == m_tabIndex);
}

void VipPage::updateQr()
{
    m_qrBox->setRefused(m_yiQianyue);
    m_refusal->setVisible(m_yiQianyue);
    m_scanNotes->setVisible(!m_yiQianyue);
    // Raising keeps the notice above the scroll box, which shares the content area as a parent.
    m_notice->setVisible(m_showLoadingTip);
    if (m_showLoadingTip)
        m_notice->raise();
}

void VipPage::placeNotice()
{
    // While the animation runs, its current value sets the size; otherwise the notice is full
    // size. At scale 0.5 in a 1000×800 area the side is 200 and the notice sits at (400, 300).
    const qreal scale = m_noticeScale->state() == QAbstractAnimation::Running
                            ? m_noticeScale->currentValue().toReal()
                            : 1.0;
    const int side = qRound(kNoticeSide * scale);
    m_notice->setGeometry((m_contentArea->width() - side) / 2, (m_contentArea->height() - side) / 2, side, side);
}

void VipPage::layoutSizes()
{
    // Sizes follow Consts::screenWidth, not this widget's width. At 1920 the price column is 1091
    // px wide and the QR column and box are 614 px.
    const double w = Consts::screenWidth;
    const int side = qRound(sizeRule(36));
    layout()->setContentsMargins(side, kPad, side, kPad);
    setRoundCloseButtonSize(m_close, sizeRule(24));
    m_priceColumn->setFixedWidth(qRound(w * 0.568));
    m_qrColumn->setFixedWidth(qRound(w * 0.32));
    m_qrBox->setSide(qRound(w * 0.32));
    // The rights fill the scroll's width, which the new margins change: laid out first.
    layout()->activate();
    m_rights->setGridWidth(m_scroll->viewport()->width());
    // Re-centres the notice, because the content area may have changed size.
    placeNotice();
}

// ---- Life ------------------------------------------------------------------------

void VipPage::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first non-spontaneous show counts; shows that come from the window system, such as
    // restoring a minimised window, start nothing.
    if (m_appeared || event->spontaneous())
        return;
    m_appeared = true;
    // Polling starts before any order exists. pollTick sends nothing while m_checkType is -1, but
    // it keeps booking the next tick.
    m_polling = true;
    schedulePoll();
    // After the presenter has finished showing the page: closing at once must not
    // change the presenter's state in the middle of its own change.
    QTimer::singleShot(0, this, &VipPage::loadIfLoggedIn);
}

void VipPage::hideEvent(QHideEvent *event)
{
    // Once stopped, polling does not restart on a later show, because m_appeared stays true.
    if (m_appeared && !event->spontaneous())
        stopTimer();
    QWidget::hideEvent(event);
}

void VipPage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutSizes();
}

void VipPage::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), namedColor(QStringLiteral("Background")));
}

void VipPage::closeVipPage()
{
    // Nothing the page asked for may act after this: a late reply finds it closed.
    m_closed = true;
    stopPolling();
    emit closing();
    m_show.set(false);
}

// ---- Prices and orders -----------------------------------------------------------

void VipPage::loadIfLoggedIn()
{
    // Both a token and a current user are needed; lacking either, the page closes from the queued
    // call, after the presenter has finished showing it.
    if (!Consts::token.isEmpty() && Consts::currentUser) {
        // From here a user leaving runs userLeft, which clears the code and closes the page.
        Application::whenUserLeaves(this, [this] { userLeft(); });
        loadPriceList();
    } else {
        closeVipPage();
    }
}

void VipPage::userLeft()
{
    // An order is its user's alone: its code leaves the screen at once, and with nobody
    // to sell to, so does the page.
    clearOrder();
    updateQr();
    // A page already closed does not emit closing again or set the binding a second time.
    if (!m_closed)
        closeVipPage();
}

bool VipPage::signedIn(qint64 userId)
{
    return !Consts::token.isEmpty() && Consts::currentUser && Consts::currentUser->id == userId;
}

void VipPage::loadPriceList()
{
    m_loading = true;
    Http::get(QStringLiteral("/tvapi/index/vipPriceListV2"), this, [this](const Http::Reply &reply) {
        m_loading = false;
        // A failure is logged even for a closed page. A failure on an open page leaves the spinner
        // showing and makes no new request.
        if (!reply)
            logLine(QStringLiteral("PriceList 请求失败!"));
        if (m_closed || !reply)
            return;
        const auto data = Http::successData(reply);
        if (!data)
            return;
        auto model = toModel<PriceListModel>(dictToJsonText(*data));
        if (!model)
            return;
        m_priceModel = std::move(model);
        m_stack->setCurrentIndex(1);
        m_rights->setIcons(m_priceModel->icons);
        // Run again now that the scroll box is the current page and the rights grid has icons, so
        // the grid gets the viewport's real width.
        layoutSizes();
        emit priceListLoaded();
        // The service's rule: 0 opens the auto-renewing prices, anything else the others.
        selectTab(m_priceModel->defaultTab == 0 ? 1 : 0);
    });
}

void VipPage::selectTab(int index)
{
    // Before a price list arrives, the tab buttons do nothing.
    if (!m_priceModel)
        return;
    m_tabIndex = index;
    m_priceList = index == 1 ? m_priceModel->zidongPriceList : m_priceModel->priceList;
    // Reset to -1 so that selectPrice(0) is not rejected as the position already chosen.
    m_priceIndex = -1;
    updateTabs();
    rebuildCards();
    selectPrice(0);
}

void VipPage::selectPrice(int position)
{
    // Once paid or closed, no new order.
    if (settled() || m_qrMaking || m_priceIndex == position || position < 0 || position >= m_priceList.size())
        return;
    m_yiQianyue = false;
    m_qrMaking = true;
    // The row is copied before rebuildCards replaces the card widgets, and makePayQr keeps that
    // copy.
    const PriceList row = m_priceList.at(position);
    m_priceIndex = position;
    // The previous code goes before the cards are rebuilt and the new order is asked for, so no
    // stale code shows next to the new selection.
    leaveOrder();
    rebuildCards();
    updateQr();
    makePayQr(row);
}

void VipPage::endOrder()
{
    // Called on every path of makePayQr, so m_qrMaking never stays set and orderFinished fires
    // once per order attempt.
    m_qrMaking = false;
    emit orderFinished();
}

void VipPage::makePayQr(const PriceList &row)
{
    const auto user = Consts::currentUser;
    if (!user || Consts::token.isEmpty()) {
        // Signed out meanwhile: there is nobody to sell to.
        endOrder();
        closeVipPage();
        return;
    }
    const qint64 userId = user->id;
    const QString prefix = orderPrefix(userId);
    // A cached order is drawn at once, without a request; endOrder still runs, so the same signal
    // marks the end.
    if (auto cached = StorageUtil::loadQrItem(prefix, row.id)) {
        drawQrCode(Order{*cached, row, userId});
        endOrder();
        return;
    }
    Http::get(QStringLiteral("/tvapi/usercontroller/makePayQr?type=vip&id=") + QString::number(row.id), this,
              [this, row, userId, prefix](const Http::Reply &reply) {
                  if (!reply)
                      logLine(QStringLiteral("MakePayQr 请求失败!"));
                  // For a closed or paid page, or made for a user who has left (the page
                  // went with them): nothing of it is kept or shown.
                  if (settled() || !signedIn(userId)) {
                      endOrder();
                      return;
                  }
                  if (!reply) {
                      endOrder();
                      closeVipPage();
                      return;
                  }
                  const auto code = Http::integerOf(reply->value(QStringLiteral("code")));
                  const QJsonValue data = reply->value(QStringLiteral("data"));
                  // Code 4 refuses the price. Code 1 with object data is parsed, cached and drawn.
                  // Any other answer only ends the attempt, leaving no code on screen.
                  if (code == 4) {
                      refuse();
                  } else if (code == 1 && data.isObject()) {
                      const QString json = dictToJsonText(data.toObject());
                      if (auto item = toModel<QrCodeItem>(json)) {
                          StorageUtil::saveQrItem(prefix, row.id, json);
                          drawQrCode(Order{*item, row, userId});
                      }
                  }
                  endOrder();
              });
}

void VipPage::refuse()
{
    // The refused price has no order; the code of the price chosen before went when it
    // was chosen.
    m_yiQianyue = true;
    updateQr();
}

void VipPage::leaveOrder()
{
    // The code of the price chosen before goes at once, and its order is checked no more:
    // nobody may pay for a price the page no longer shows. A check already out still
    // counts when it finds the order paid. A signed agreement is a payment under way, not
    // a code to scan: its payment is still followed.
    if (m_checkType == 2)
        m_qrBox->setCode(QString());
    else
        clearOrder();
}

void VipPage::clearOrder()
{
    // With no order and type -1, pollTick sends nothing and just books the next tick.
    m_order.reset();
    m_checkType = -1;
    m_qrBox->setCode(QString());
}

bool VipPage::drawQrCode(const Order &order)
{
    // codeURL is base64url text. The decoded address must also encode as a QR image; otherwise the
    // page keeps its current state and returns false.
    const auto address = base64UrlDecode(order.item.codeURL);
    if (!address || QrCodeView::encode(*address).isNull())
        return false;
    m_order = order;
    m_qrBox->setCode(*address);
    // A price with zidong 1 is followed through the agreement check; any other price goes through
    // the order check.
    m_checkType = order.price.zidong == 1 ? 1 : 0;
    updateQr();
    return true;
}
