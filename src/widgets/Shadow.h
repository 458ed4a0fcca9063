#pragma once

#include <QColor>
#include <QMargins>
#include <QPixmap>
#include <QRectF>
#include <QSizeF>

class QPainter;

// Soft drop shadows drawn from cached, pre-blurred pixmaps: a graphics effect would blur
// again on every repaint, which a feed of hundreds of cards cannot afford while scrolling.
namespace Shadow {

// The shadow of a rounded rect of size with corner radius, blurred by blurRadius. The
// pixmap is larger than size by margin(blurRadius) on every side.
QPixmap roundedRect(const QSizeF &size, qreal cornerRadius, qreal blurRadius, const QColor &color);
int margin(qreal blurRadius);

// The shadow the cards and tiles cast under a rounded area: black at 0.4, blurred by 6,
// 6 down.
void drawCardShadow(QPainter &painter, const QRectF &area, qreal cornerRadius);
// How far that shadow reaches beyond the area on each side: whoever holds a card leaves
// it this much room, or the shadow is cut off.
QMargins cardShadowRoom();

} // namespace Shadow
