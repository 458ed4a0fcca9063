/*
 * Paints a label's white plain text over a rounded capsule in a fill colour that can be changed
 * later. A fill with zero alpha leaves only the text. The white text colour is fixed in the
 * constructor, so it stays white inside a button.
 */
#include "account/CapsuleLabel.h"

#include <QPainter>

CapsuleLabel::CapsuleLabel(const QString &text, const QFont &font, const QColor &fill, const QMargins &padding,
                           QWidget *parent)
    : QLabel(text, parent), m_fill(fill)
{
    setTextFormat(Qt::PlainText);
    setFont(font);
    setAlignment(Qt::AlignCenter);
    setContentsMargins(padding);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);
    setForegroundRole(QPalette::WindowText); // not the text colour of the button it sits in
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleLabel::setFill(const QColor &fill)
{
    // Same colour: no repaint.
    if (m_fill == fill)
        return;
    m_fill = fill;
    update();
}

void CapsuleLabel::paintEvent(QPaintEvent *event)
{
    // A fully transparent fill, as unselected tabs use, skips the capsule and draws only the text.
    if (m_fill.alpha() > 0) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_fill);
        // Half the height for both radii turns the ends into semicircles; for example, a
        // 40-point-high label gets radius 20.
        const qreal r = height() / 2.0;
        p.drawRoundedRect(QRectF(rect()), r, r);
    }
    QLabel::paintEvent(event);
}
