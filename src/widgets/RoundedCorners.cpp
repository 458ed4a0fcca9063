/*
 * Fills a widget with a shape whose four corners each have their own radius. paintEvent rebuilds
 * the path from the widget's current size on every paint, passing the stored radii through
 * clamped. Radii too large for the current size therefore shrink rather than overlap.
 */
#include "widgets/RoundedCorners.h"

#include <QPainter>

RoundedCorners::RoundedCorners(const QColor &color, qreal tl, qreal tr, qreal bl, qreal br, QWidget *parent)
    : QWidget(parent), m_color(color), m_radii{tl, tr, bl, br}
{
    setAttribute(Qt::WA_TranslucentBackground);
}

RoundedCorners::Radii RoundedCorners::clamped(const Radii &radii, const QSizeF &size)
{
    // For a 100x30 size the limit is 15, so a radius of 20 becomes 15 and a negative one becomes
    // 0. The outer qMax keeps the limit at 0 for a negative size.
    const qreal limit = qMax<qreal>(0, qMin(size.width() / 2, size.height() / 2));
    auto clamp = [limit](qreal r) { return qBound<qreal>(0, r, limit); };
    return Radii{clamp(radii.tl), clamp(radii.tr), clamp(radii.bl), clamp(radii.br)};
}

// This overload applies the radius as given, with no clamping.
QPainterPath RoundedCorners::path(const QRectF &rect, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

QPainterPath RoundedCorners::path(const QSizeF &size, const Radii &radii)
{
    const qreal w = size.width();
    const qreal h = size.height();
    const Radii r = clamped(radii, size);
    // Clockwise on screen from the middle of the top edge. arcTo angles run
    // counter-clockwise in y-up terms, so each quarter turn is -90 degrees here.
    QPainterPath p;
    // Starting mid-edge lets closeSubpath end on a straight segment instead of at a corner.
    p.moveTo(w / 2, 0);
    p.lineTo(w - r.tr, 0);
    // Each arc's box is the 2r square in its corner, and arcTo first draws a line to the arc's
    // start, so each preceding lineTo ends exactly where the arc begins.
    p.arcTo(QRectF(w - 2 * r.tr, 0, 2 * r.tr, 2 * r.tr), 90, -90);
    p.lineTo(w, h - r.br);
    p.arcTo(QRectF(w - 2 * r.br, h - 2 * r.br, 2 * r.br, 2 * r.br), 0, -90);
    p.lineTo(r.bl, h);
    p.arcTo(QRectF(0, h - 2 * r.bl, 2 * r.bl, 2 * r.bl), 270, -90);
    p.lineTo(0, r.tl);
    p.arcTo(QRectF(0, 0, 2 * r.tl, 2 * r.tl), 180, -90);
    p.closeSubpath();
    return p;
}

void RoundedCorners::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path(QSizeF(size()), m_radii), m_color);
}
