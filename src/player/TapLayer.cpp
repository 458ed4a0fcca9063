/*
 * Paints its whole rect black at m_opacity, which starts at 0.01. A left press followed by a left
 * release inside the rect emits tapped. Both presses and releases are accepted, so they do not go
 * on to the parent.
 */
#include "player/TapLayer.h"

#include <QMouseEvent>
#include <QPainter>

TapLayer::TapLayer(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void TapLayer::setOpacity(qreal opacity)
{
    if (qFuzzyCompare(m_opacity, opacity))
        return;
    m_opacity = opacity;
    update();
}

void TapLayer::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QColor black(Qt::black);
    black.setAlphaF(float(m_opacity));
    painter.fillRect(rect(), black);
}

void TapLayer::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

void TapLayer::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (tap)
        emit tapped();
}
