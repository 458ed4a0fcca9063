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
// 6 down. The part under covered (painter coordinates), which something opaque painted
// over it hides, is not blended at all. Every pixel left drawn is the one the whole shadow
// gives; with a transform other than a whole-pixel shift the whole shadow is drawn.
void drawCardShadow(QPainter &painter, const QRectF &area, qreal cornerRadius, const QRectF &covered = QRectF());
// How far that shadow reaches beyond the area on each side: whoever holds a card leaves
// it this much room, or the shadow is cut off.
QMargins cardShadowRoom();

} // namespace Shadow
