/*
 * Draws one symbol through Icons, optionally over a centred disc, at a fixed size set by the
 * symbol's side plus padding. Setters that change that size (setCircle, setSymbolSize) call
 * updateGeometry so layouts ask again; those that change only looks just repaint.
 */
#include "widgets/SymbolView.h"

#include "widgets/Icons.h"

#include <QPainter>
#include <QtMath>

SymbolView::SymbolView(const QString &symbol, qreal size, const QColor &color, QWidget *parent)
    : QWidget(parent), m_symbol(symbol), m_size(size), m_color(color)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolView::setCircle(const QColor &fill, qreal padding)
{
    m_circleFill = fill;
    m_padding = padding;
    updateGeometry();
    update();
}

void SymbolView::setSymbol(const QString &symbol)
{
    m_symbol = symbol;
    update();
}

void SymbolView::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void SymbolView::setSymbolSize(qreal size)
{
    if (m_size == size)
        return;
    m_size = size;
    updateGeometry();
    update();
}

QSize SymbolView::sizeHint() const
{
    // Padding counts on both sides and the sum is rounded up: where Icons::side gives 20 and
    // padding is 6, the side is ceil(20 + 12) = 32.
    const int side = qCeil(Icons::side(m_size) + 2 * m_padding);
    return {side, side};
}

void SymbolView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A transparent fill, the default, draws no disc; the disc's diameter is the widget's shorter
    // side, so a stretched widget still gets a circle.
    if (m_circleFill.alpha() > 0) {
        const qreal d = qMin(width(), height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_circleFill);
        painter.drawEllipse(QRectF((width() - d) / 2, (height() - d) / 2, d, d));
    }
    Icons::draw(painter, m_symbol, QRectF(rect()), m_size, m_color);
}
