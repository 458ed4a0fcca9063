/*
 * Paints one line of white text, with an optional capsule behind it, at a fixed size set by its
 * text, font and padding.
 */
#include "widgets/CapsuleText.h"

#include "widgets/DetailStyle.h"

#include <QFontMetrics>
#include <QPainter>

CapsuleText::CapsuleText(const QString &text, const QFont &font, const QMargins &padding, QWidget *parent)
    : QWidget(parent), m_text(text), m_font(font), m_padding(padding)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleText::setText(const QString &text)
{
    m_text = text;
    // The text sets the size hint, so the layout has to be told it changed.
    updateGeometry();
    update();
}

void CapsuleText::setFill(const QColor &fill)
{
    m_fill = fill;
    update();
}

// Text 60 wide and 20 high with padding 12, 6, 12, 6 gives 84×32.
QSize CapsuleText::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    return QSize(metrics.horizontalAdvance(m_text), metrics.height()).grownBy(m_padding);
}

void CapsuleText::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A fully transparent fill, the default, draws no capsule.
    if (m_fill.alpha() > 0)
        DetailStyle::fillCapsule(painter, QRectF(rect()), m_fill);
    painter.setFont(m_font);
    painter.setPen(Qt::white);
    painter.drawText(rect().marginsRemoved(m_padding), Qt::AlignCenter | Qt::TextSingleLine, m_text);
}
