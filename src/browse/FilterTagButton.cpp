/*
 * Draws one selectable tag as a fixed-size button. applyWindowSizes sets the pads and font from
 * sizeRule, and sizeHint measures the name with them. paintEvent fills a rounded rectangle only
 * while the tag is selected, then draws the name elided inside the padded area. rowMetrics builds
 * a throwaway tag with no name, so a row knows the tag height and a rough width before any tag
 * exists.
 */
#include "browse/FilterTagButton.h"

#include "widgets/Fonts.h"
#include "widgets/OneLineLabel.h"
#include "widgets/SizeRule.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

FilterTagButton::FilterTagButton(const QString &name, QWidget *parent) : QAbstractButton(parent)
{
    setText(name);
    setAccessibleName(name);
    // Pads and font must be set before the first size request, since sizeHint is built from them.
    applyWindowSizes();
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void FilterTagButton::applyWindowSizes()
{
    m_hPad = sizeRule(22);
    m_vPad = sizeRule(16);
    setFont(UgFont(sizeRule(26)));
    // Makes layouts ask sizeHint again, because new pads and font change it.
    updateGeometry();
}

const QColor &FilterTagButton::selectedFill()
{
    static const QColor fill(0x2a, 0x33, 0x5d);
    return fill;
}

void FilterTagButton::setSelected(bool selected)
{
    // An unchanged state skips the repaint.
    if (m_selected == selected)
        return;
    m_selected = selected;
    update();
}

FilterTagButton::RowMetrics FilterTagButton::rowMetrics()
{
    // An empty name does not change the height, so this probe gives the height every tag shares.
    // The font's average character width feeds roughWidth.
    const FilterTagButton probe{QString()};
    const QFontMetricsF fm(probe.font());
    return RowMetrics{probe.sizeHint().height(), fm.averageCharWidth(), probe.m_hPad};
}

QSize FilterTagButton::sizeHint() const
{
    const QFontMetricsF fm(font());
    // One point to spare, so the eliding in drawLine never cuts a text that fits.
    return QSize(qCeil(fm.horizontalAdvance(text()) + 2 * m_hPad) + 1, qCeil(fm.height() + 2 * m_vPad));
}

void FilterTagButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_selected) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(selectedFill());
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }
    // A pressed tag draws its text white at alpha 153 of 255.
    painter.setPen(isDown() ? QColor(255, 255, 255, 153) : QColor(Qt::white));
    const QRectF inner = QRectF(rect()).adjusted(m_hPad, 0, -m_hPad, 0);
    OneLineLabel::drawLine(painter, inner, text(), Qt::AlignHCenter, layoutDirection());
}
