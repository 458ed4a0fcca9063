/*
 * Paints a rounded translucent panel. The rounded path is filled twice, first with the grey glass
 * colour and then with half-opaque black, so the two layers blend over whatever lies beneath.
 */
#include "player/GlassBox.h"

#include "widgets/RoundedCorners.h"

#include <QPainter>

GlassBox::GlassBox(qreal radius, QWidget *parent) : QWidget(parent), m_radius(radius)
{
    // A translucent background lets the corners outside the rounded path show what lies below
    // instead of a filled rectangle.
    setAttribute(Qt::WA_TranslucentBackground);
}

QColor GlassBox::glassColor()
{
    // The thin material over a dark picture: a faint grey veil.
    return QColor(60, 60, 64, 90);
}

void GlassBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath path = RoundedCorners::path(QRectF(rect()), m_radius);
    // The order matters: the black goes over the grey veil, darkening it rather than being
    // lightened by it.
    painter.fillPath(path, glassColor());
    painter.fillPath(path, QColor(0, 0, 0, 128));
}
