/*
 * Draws a spinner: a faint full circle under a strong 100-degree arc that the timer turns while
 * the widget is visible.
 */
#include "widgets/BusyIndicator.h"

#include <QPainter>

BusyIndicator::BusyIndicator(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_timer.setInterval(16);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // 8 degrees every 16 ms makes one turn in 45 ticks, about 0.72 s.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void BusyIndicator::setInk(const QColor &ink)
{
    m_ink = ink;
    update();
}

void BusyIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // 3 pixels are kept on each side for the 3-wide pen; the 32×32 hint gives a 26-wide circle.
    const int side = qMin(width(), height()) - 6;
    const QRectF r((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QColor faint = m_ink;
    faint.setAlpha(40);
    QColor strong = m_ink;
    strong.setAlpha(210);
    QPen track(faint, 3);
    p.setPen(track);
    p.drawEllipse(r);
    QPen arc(strong, 3);
    arc.setCapStyle(Qt::RoundCap);
    p.setPen(arc);
    // Qt measures arcs in sixteenths of a degree.
    p.drawArc(r, -m_angle * 16, 100 * 16);
}

void BusyIndicator::showEvent(QShowEvent *event)
{
    m_timer.start();
    QWidget::showEvent(event);
}

void BusyIndicator::hideEvent(QHideEvent *event)
{
    m_timer.stop();
    QWidget::hideEvent(event);
}
