// What was drawn, and where: ink in a rendered image, a widget's place in its window.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QWidget>

namespace TestSupport {

// The bounds of the pixels inside area that pred accepts; empty when there are none.
template <typename Pred> QRect inkBounds(const QImage &image, const QRect &area, Pred pred)
{
    QRect bounds;
    const QRect inside = area & image.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (pred(image.pixelColor(x, y)))
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

// image as the bytes of a PNG file, as a service would send it.
inline QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

inline bool isWhite(const QColor &c)
{
    return c.red() > 220 && c.green() > 220 && c.blue() > 220;
}

// widget's rectangle in its window's coordinates.
inline QRect inWindow(const QWidget *widget)
{
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

} // namespace TestSupport
