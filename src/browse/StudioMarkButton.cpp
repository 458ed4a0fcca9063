/*
 * Draws the studio page's favourite and subscribe faces: a translucent gray rounded plate with a
 * white caption followed by a symbol, the pair centred across the width. sizeHint and paintEvent
 * measure the same font, symbol side and spacing, so the fixed-size plate is sized for exactly
 * that pair plus padding. setOn repaints only on a real change. While on, the symbol switches to
 * its filled form where the icon set has one, and it is drawn green over a white disc.
 */
#include "browse/StudioMarkButton.h"

#include "widgets/Fonts.h"
#include "widgets/Icons.h"
#include "widgets/SizeRule.h"

#include <QFontMetrics>
#include <QPainter>
#include <QtMath>

namespace {
// Padding on each side of the caption-and-symbol pair, horizontal then vertical; sizeHint counts
// each one twice.
constexpr int kPadH = 24;
constexpr int kPadV = 10;
constexpr qreal kRadius = 16;
const QColor kPlate(128, 128, 128, 102); // gray at 0.4
} // namespace

StudioMarkButton::StudioMarkButton(const QString &caption, const QString &offSymbol, const QString &onSymbol,
                                   QWidget *parent)
    : QWidget(parent), m_caption(caption), m_offSymbol(offSymbol), m_onSymbol(onSymbol)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(caption);
}

QColor StudioMarkButton::green()
{
    return QColor(52, 199, 89);
}

void StudioMarkButton::setOn(bool on)
{
    // An unchanged state returns early and spares a repaint.
    if (m_on == on)
        return;
    m_on = on;
    update();
}

QString StudioMarkButton::symbol() const
{
    if (!m_on)
        return m_offSymbol;
    // The filled form where the symbol has one.
    const QString filled = m_onSymbol + QStringLiteral(".fill");
    // An empty ligature means the icon set lacks the filled name, so for an on symbol "x" the name
    // "x.fill" is used only when it resolves, otherwise "x" itself.
    return Icons::ligature(filled).isEmpty() ? m_onSymbol : filled;
}

qreal StudioMarkButton::symbolSize() const
{
    return sizeRule(40);
}

QSize StudioMarkButton::sizeHint() const
{
    const QFontMetrics metrics(UgFont(24));
    const qreal side = Icons::side(symbolSize());
    // Width is both side paddings, the caption's advance, the spacing and the symbol side rounded
    // up; a caption 100 wide with spacing s and side 40.2 gives 48 + 100 + s + 41.
    const int w = 2 * kPadH + metrics.horizontalAdvance(m_caption) + Metrics::defaultSpacing + qCeil(side);
    // Height fits the taller of the text line and the symbol, plus both vertical paddings.
    const int h = 2 * kPadV + qCeil(qMax<qreal>(metrics.height(), side));
    return {w, h};
}

void StudioMarkButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kPlate);
    painter.drawRoundedRect(QRectF(rect()), kRadius, kRadius);

    const QFont font = UgFont(24);
    const QFontMetrics metrics(font);
    const qreal side = Icons::side(symbolSize());
    const qreal textW = metrics.horizontalAdvance(m_caption);
    // Left edge that centres caption, spacing and symbol as one block; whatever width is left over
    // is split evenly on both sides.
    const qreal x = (width() - (textW + Metrics::defaultSpacing + side)) / 2;
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(x, 0, textW + 1, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     m_caption);
    const QRectF iconRect(x + textW + Metrics::defaultSpacing, (height() - side) / 2, side, side);
    if (m_on) {
        painter.setBrush(Qt::white);
        // The disc is inset by 12% of the side on each edge, so for a side of 40 it is 30.4
        // across.
        painter.drawEllipse(iconRect.adjusted(side * 0.12, side * 0.12, -side * 0.12, -side * 0.12));
    }
    // Drawn after the disc so the symbol lies on top of it.
    Icons::draw(painter, symbol(), iconRect, symbolSize(), m_on ? green() : QColor(Qt::white));
}
