/*
 * Builds one price card as a row: a fixed-width box with the currency sign and price over the
 * struck-through original price, then a column with the plan's text and a line-limited
 * description. Every colour follows the chosen flag given at construction, which nothing here
 * changes afterwards. paintEvent fills the whole card, then the price box area from boxRect over
 * it, and the child labels paint on top.
 */
#include "account/VipPriceCard.h"

#include "widgets/Fonts.h"
#include "widgets/LineLimitedText.h"
#include "widgets/PlainLabel.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"
#include "widgets/TextDirection.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

const QColor kGold(0xFC, 0xDB, 0x84);
const QColor kBrown(0x79, 0x4B, 0x15);

QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

QFont semibold(QFont font)
{
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace

VipPriceCard::VipPriceCard(const PriceList &price, bool chosen, QWidget *parent)
    : QWidget(parent), m_price(price), m_chosen(chosen)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Ink for the box's texts: brown on the gold chosen card, a pale gold on the dark one.
    const QColor c = chosen ? kBrown : QColor(0xFD, 0xDD, 0xA2);

    auto *row = new QHBoxLayout(this);
    // No trailing margin here because the text column's own 36 side margins take that space.
    row->setContentsMargins(kBoxMargin, kBoxMargin, 0, kBoxMargin);
    row->setSpacing(kBoxMargin + 4);

    m_box = new QWidget(this);
    m_box->setFixedWidth(kBoxWidth);
    auto *box = new QVBoxLayout(m_box);
    box->setContentsMargins(0, 36, 0, 36);
    box->setSpacing(0);
    auto *amount = new QHBoxLayout;
    amount->setSpacing(0);
    amount->addStretch(1);
    // The sign is smaller than the price (32 against 52) and bottom-aligned in a fixed 46 height,
    // so it sits low beside the figure.
    QLabel *yen = plainLabel(QStringLiteral("\uFFE5"), semibold(SanFont(sizeRule(32))), c, m_box);
    yen->setFixedHeight(46);
    yen->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    amount->addWidget(yen);
    m_priceLabel = plainLabel(price.price, semibold(SanFont(sizeRule(52))), c, m_box);
    amount->addWidget(m_priceLabel);
    amount->addStretch(1);
    box->addLayout(amount);
    box->addSpacing(16);
    QFont struck = UgFont(sizeRule(20));
    struck.setStrikeOut(true);
    m_originalLabel = plainLabel(QStringLiteral("ئەسلى باھا ") + price.originalPrice + QStringLiteral(" يۈەن"),
                                 struck, withAlpha(c, 0.7), m_box);
    m_originalLabel->setAlignment(Qt::AlignCenter);
    box->addWidget(m_originalLabel);
    row->addWidget(m_box, 0, Qt::AlignVCenter);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(36, 0, 36, 0);
    texts->setSpacing(0);
    texts->addStretch(1);
    // The trailing alignment is worked out from this widget's layout direction, so the plan's text
    // keeps to the side away from the price box.
    const Qt::Alignment trailing = TextDirection::bySide(layoutDirection(), Qt::AlignTrailing | Qt::AlignVCenter);
    m_textLabel = plainLabel(price.text, UgFont(sizeRule(32)), chosen ? withAlpha(kBrown, 0.7) : QColor(Qt::white), this);
    m_textLabel->setAlignment(trailing);
    m_textLabel->setWordWrap(true);
    texts->addWidget(m_textLabel);
    texts->addSpacing(20);
    m_desc = new LineLimitedText(price.descText, UgFont(sizeRule(20)),
                                 withAlpha(chosen ? kBrown : QColor(Qt::white), 0.7), 0, 10,
                                 Qt::AlignTrailing | Qt::AlignTop, this);
    texts->addWidget(m_desc);
    texts->addStretch(1);
    row->addLayout(texts, 1);
}

QColor VipPriceCard::fill() const
{
    return m_chosen ? kGold : QColor(0x2A, 0x33, 0x5D);
}

QColor VipPriceCard::boxFill() const
{
    return m_chosen ? QColor(0xFE, 0xF3, 0xD1) : QColor(0x1D, 0x23, 0x3E);
}

// Spans the card's height less kBoxMargin above and below, whatever height the vertically centred
// m_box has. It takes x from m_box itself, so it follows the box in a right-to-left layout.
// Example: a card 200 high gives a rect at y 4, 192 high and 180 wide.
QRect VipPriceCard::boxRect() const
{
    return QRect(m_box->x(), kBoxMargin, m_box->width(), height() - 2 * kBoxMargin);
}

void VipPriceCard::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The card fill goes first and the box fill over it; both are rounded, the box with a slightly
    // smaller radius.
    p.fillPath(RoundedCorners::path(QRectF(rect()), kRadius), fill());
    p.fillPath(RoundedCorners::path(QRectF(boxRect()), kBoxRadius), boxFill());
}
