/*
 * Draws the tab buttons of a ranking list and lines them up in a strip. Each RankTabButton sizes
 * itself from the tab font and its style: two stacked lines for Day and one line for Plain. It
 * paints a blue rounded fill only while it is selected. RankTabStrip makes one button per tab in a
 * fixed-size right-to-left row, turns each click into tapped with that tab's position, and leaves
 * selection to the caller through setSelected.
 */
#include "browse/RankTabStrip.h"

#include "widgets/Colors.h"
#include "widgets/Fonts.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"

#include <QHBoxLayout>
#include <QPainter>

namespace {

constexpr qreal kRadius = 6;
// Day tabs: 46 at the sides, 16 above and below, 15 between the two lines.
constexpr int kDayHPad = 46;
constexpr int kDayVPad = 16;
constexpr int kDayGap = 15;
// Plain tabs: the default inset plus 26 at the sides, and 4 around the fill.
constexpr int kPlainHPad = Metrics::defaultPadding + 26;
constexpr int kPlainVPad = Metrics::defaultPadding;
constexpr int kPlainMargin = 4;

QFont tabFont()
{
    return UgFont(24);
}

} // namespace

RankTabButton::RankTabButton(const TopTabItem &tab, Style style, QWidget *parent)
    : QAbstractButton(parent), m_tab(tab), m_style(style)
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(tab.text);
    // With NoFocus a click never moves keyboard focus onto a tab.
    setFocusPolicy(Qt::NoFocus);
}

void RankTabButton::setSelected(bool selected)
{
    // Repaints only when the state really changes.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSize RankTabButton::sizeHint() const
{
    const QFontMetrics fm(tabFont());
    if (m_style == Style::Day) {
        // The wider of the two lines sets the width. The height holds both lines, the gap between
        // them and the padding above and below.
        const int w = qMax(fm.horizontalAdvance(m_tab.text), fm.horizontalAdvance(m_tab.text2));
        return QSize(w + 2 * kDayHPad, 2 * fm.height() + kDayGap + 2 * kDayVPad);
    }
    // The margin sits outside the padding on each side; a text advance of 100 gives a width of 100
    // + 2 * (defaultPadding + 26 + 4).
    return QSize(fm.horizontalAdvance(m_tab.text) + 2 * (kPlainHPad + kPlainMargin),
                 fm.height() + 2 * (kPlainVPad + kPlainMargin));
}

QRect RankTabButton::fillRect() const
{
    return m_style == Style::Day ? rect() : rect().adjusted(kPlainMargin, kPlainMargin, -kPlainMargin, -kPlainMargin);
}

void RankTabButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_selected)
        painter.fillPath(RoundedCorners::path(QRectF(fillRect()), kRadius), namedColor(QStringLiteral("blue")));
    // The opacity is set after the fill is drawn, so a pressed tab dims only its text, to 70%.
    if (isDown())
        painter.setOpacity(0.7);
    painter.setFont(tabFont());
    painter.setPen(Qt::white);
    const QFontMetrics fm(tabFont());
    if (m_style == Style::Day) {
        // Centres the two-line block vertically; integer division drops an odd leftover pixel.
        const int top = (height() - (2 * fm.height() + kDayGap)) / 2;
        painter.drawText(QRect(0, top, width(), fm.height()), Qt::AlignCenter, m_tab.text);
        painter.drawText(QRect(0, top + fm.height() + kDayGap, width(), fm.height()), Qt::AlignCenter,
                         m_tab.text2);
    } else {
        painter.drawText(fillRect(), Qt::AlignCenter, m_tab.text);
    }
}

RankTabStrip::RankTabStrip(const QList<TopTabItem> &tabs, RankTabButton::Style style, const QColor &fill,
                           QWidget *parent)
    : QWidget(parent), m_fill(fill)
{
    // The first tab stands at the right end, as Uyghur reads.
    setLayoutDirection(Qt::RightToLeft);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // SetFixedSize makes the strip take the buttons' size hints, so the background painted in
    // paintEvent fits the buttons exactly.
    row->setSizeConstraint(QLayout::SetFixedSize);
    for (qsizetype i = 0; i < tabs.size(); ++i) {
        auto *button = new RankTabButton(tabs.at(i), style, this);
        // i is captured by value, so each button reports its own position.
        connect(button, &QAbstractButton::clicked, this, [this, i] { emit tapped(int(i)); });
        row->addWidget(button);
        m_buttons.append(button);
    }
}

void RankTabStrip::setSelected(int position)
{
    // A position outside 0 to size-1, such as -1, leaves every button unselected.
    for (qsizetype i = 0; i < m_buttons.size(); ++i)
        m_buttons.at(i)->setSelected(i == position);
}

void RankTabStrip::paintEvent(QPaintEvent *)
{
    // A fully transparent fill skips painting altogether.
    if (m_fill.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(RoundedCorners::path(QRectF(rect()), kRadius), m_fill);
}
