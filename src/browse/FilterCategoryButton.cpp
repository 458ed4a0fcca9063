/*
 * Draws one category column entry as a custom button. Its font and vertical padding come from
 * sizeRule and are applied again whenever the window size changes. sizeHint measures the text plus
 * the optional funnel icon. paintEvent draws the selection fill, then either the text alone or an
 * icon-and-text group that is centred and mirrored for right-to-left layouts.
 */
#include "browse/FilterCategoryButton.h"

#include "browse/FilterTagButton.h"
#include "widgets/Fonts.h"
#include "widgets/OneLineLabel.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace {
constexpr qreal kIconGap = 15;
// White at 153/255 opacity; a pressed entry dims to 90.
const QColor kTextColor(255, 255, 255, 153);
} // namespace

FilterCategoryButton::FilterCategoryButton(const QString &name, bool withIcon, QWidget *parent)
    : QAbstractButton(parent), m_withIcon(withIcon)
{
    setText(name);
    setAccessibleName(name);
    applyWindowSizes();
    followWindowSize(this, [this] { applyWindowSizes(); });
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FilterCategoryButton::applyWindowSizes()
{
    m_vPad = sizeRule(24);
    setFont(UgFont(sizeRule(32)));
    updateGeometry(); // the icon's size follows the width too
}

void FilterCategoryButton::setSelected(bool selected)
{
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

QSizeF FilterCategoryButton::iconSize() const
{
    return m_withIcon ? QSizeF(sizeRule(40), sizeRule(45)) : QSizeF();
}

QSize FilterCategoryButton::sizeHint() const
{
    const QFontMetricsF fm(font());
    const QSizeF icon = iconSize();
    const qreal w = fm.horizontalAdvance(text()) + (m_withIcon ? icon.width() + kIconGap : 0);
    // A font 40 high, an icon 45 high and padding of 24 give 45 + 2·24 = 93.
    const qreal h = qMax(fm.height(), icon.height()) + 2 * m_vPad;
    return QSize(qCeil(w), qCeil(h));
}

QSize FilterCategoryButton::minimumSizeHint() const
{
    // A zero width lets a layout squeeze the entry below its text; drawLine then elides the text.
    return QSize(0, sizeHint().height());
}

void FilterCategoryButton::drawFilterIcon(QPainter &painter, const QRectF &r, const QColor &color)
{
    // A funnel: a wide mouth narrowing to a short stem.
    const qreal w = r.width();
    const qreal h = r.height();
    QPainterPath funnel;
    // Each point is a fraction of rect, so the shape scales with the icon size.
    funnel.moveTo(r.left() + 0.06 * w, r.top() + 0.12 * h);
    funnel.lineTo(r.right() - 0.06 * w, r.top() + 0.12 * h);
    funnel.lineTo(r.left() + 0.60 * w, r.top() + 0.52 * h);
    funnel.lineTo(r.left() + 0.60 * w, r.top() + 0.80 * h);
    funnel.lineTo(r.left() + 0.40 * w, r.top() + 0.92 * h);
    funnel.lineTo(r.left() + 0.40 * w, r.top() + 0.52 * h);
    funnel.closeSubpath();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The path is both stroked and filled. The pen is 6% of the width but never under 1.5, and its
    // round joins soften the mouth's sharp corners.
    QPen pen(color, qMax<qreal>(1.5, w * 0.06));
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(color);
    painter.drawPath(funnel);
    painter.restore();
}

void FilterCategoryButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_selected) {
        // Rounded at the top right and bottom right only.
        painter.setPen(Qt::NoPen);
        painter.setBrush(FilterTagButton::selectedFill());
        painter.drawPath(RoundedCorners::path(QSizeF(size()), RoundedCorners::Radii{0, 8, 0, 8}));
    }
    const QColor color = isDown() ? QColor(255, 255, 255, 90) : kTextColor;
    painter.setPen(color);
    const QFontMetricsF fm(font());
    if (!m_withIcon) {
        // Without an icon, the text is centred across the whole entry.
        OneLineLabel::drawLine(painter, QRectF(rect()), text(), Qt::AlignHCenter, layoutDirection());
        return;
    }
    // Picture, gap, text: one group centred in the entry, the picture on the leading side.
    const QSizeF icon = iconSize();
    // Whole points, and one to spare, so the eliding in drawLine never cuts a text that fits.
    const qreal textW = qMin<qreal>(qCeil(fm.horizontalAdvance(text())) + 1,
                                    qMax<qreal>(0, width() - icon.width() - kIconGap));
    // A width of 300, an icon 40 wide, a gap of 15 and a text advance of 100.2 give textW =
    // min(102, 245) = 102, groupW = 157 and left = 71.5. Left to right, the icon sits at 71.5 and
    // the text at 126.5; right to left, the icon sits at 188.5 and the text at 71.5.
    const qreal groupW = icon.width() + kIconGap + textW;
    const qreal left = (width() - groupW) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal iconX = rtl ? left + groupW - icon.width() : left;
    const qreal textX = rtl ? left : left + icon.width() + kIconGap;
    drawFilterIcon(painter, QRectF(QPointF(iconX, (height() - icon.height()) / 2), icon), color);
    painter.setPen(color);
    OneLineLabel::drawLine(painter, QRectF(textX, 0, textW, height()), text(), Qt::AlignHCenter,
                           layoutDirection());
}
