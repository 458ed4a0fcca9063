#pragma once

#include <QColor>
#include <QPainterPath>
#include <QString>

class QPainter;

// Fills of one colour that a feed repaints on every frame (the "more" tile's veils), kept
// as pictures: the path is rasterised once per shape and colour into a transparent
// pixmap, then blitted.
// Blending the picture gives the same pixels as filling the path there, without the
// rasteriser and the span fills (which Qt spreads over worker threads for tall areas, so
// a busy machine made the frame wait for them).
namespace PaintCache {

// painter.fillPath(path, color), from a kept picture when the painter only shifts by whole
// pixels, at full opacity, over; drawn directly otherwise. Gradients are not kept: their
// colours, worked out per pixel from the transform, can come out a step apart once the
// picture stands elsewhere.
void fillPath(QPainter &painter, const QPainterPath &path, const QColor &color);

// A path's elements as text, for the keys of pictures made with it.
QString pathKey(const QPainterPath &path);

} // namespace PaintCache
