#pragma once

#include <QColor>
#include <QPixmap>
#include <QSizeF>

// Soft drop shadows drawn from cached, pre-blurred pixmaps: a graphics effect would blur
// again on every repaint, which a feed of hundreds of cards cannot afford while scrolling.
namespace Shadow {

// The shadow of a rounded rect of size with corner radius, blurred by blurRadius. The
// pixmap is larger than size by margin(blurRadius) on every side.
QPixmap roundedRect(const QSizeF &size, qreal cornerRadius, qreal blurRadius, const QColor &color);
int margin(qreal blurRadius);

} // namespace Shadow
