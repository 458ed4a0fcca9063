/*
 * Draws a rounded box around a single child field, with an outline whose colour depends on
 * setFocused. The paint stroke goes first and the fill goes over it, so only the outline's outer
 * half shows.
 */
#include "account/InputBox.h"

#include "widgets/Colors.h"
#include "widgets/RoundedCorners.h"

#include <QPainter>
#include <QVBoxLayout>

namespace {
// Half the outline lies outside the fill; the box keeps room for it.
constexpr int kOutside = int(InputBox::kOutline / 2);
} // namespace

InputBox::InputBox(QWidget *field, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto *layout = new QVBoxLayout(this);
    // With kOutline 6, kOutside is 3: the field sits 19 points in from the sides and 21 from the
    // top and bottom.
    layout->setContentsMargins(16 + kOutside, 18 + kOutside, 16 + kOutside, 18 + kOutside);
    layout->setSpacing(0);
    layout->addWidget(field);
}

void InputBox::setFocused(bool focused)
{
    if (m_focused == focused)
        return;
    m_focused = focused;
    update();
}

QColor InputBox::outlineColor() const
{
    // Focused: white at 60% opacity (alpha 153). Otherwise the theme's line colour.
    return m_focused ? QColor(255, 255, 255, qRound(0.6 * 255)) : namedColor(QStringLiteral("lineColor"));
}

void InputBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Insetting by kOutside keeps the stroke's outer half, 3 points, inside the widget.
    const QRectF fill = QRectF(rect()).adjusted(kOutside, kOutside, -kOutside, -kOutside);
    const QPainterPath shape = RoundedCorners::path(fill, kRadius);
    // The outline goes behind the field: only its outer half shows.
    QPen pen(outlineColor(), kOutline);
    pen.setMiterLimit(10);
    painter.strokePath(shape, pen);
    // Filling after the stroke covers the stroke's inner half.
    painter.fillPath(shape, namedColor(QStringLiteral("bg3")));
}
