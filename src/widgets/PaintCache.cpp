/*
 * Fills paths from cached pixmaps, falling back to a direct fill whenever blitting could differ
 * from filling. fillPath builds a key from the colour, the antialiasing flag and pathKey. On a
 * miss it rasterises the path into a transparent image sized to the path's whole-pixel bounds,
 * then draws that image at the bounds' top-left corner. Entries live in the global QPixmapCache,
 * so they may be evicted and are rebuilt on the next miss.
 */
#include "widgets/PaintCache.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPixmapCache>
#include <QtMath>

namespace PaintCache {

void fillPath(QPainter &painter, const QPainterPath &path, const QColor &color)
{
    const QTransform device = painter.deviceTransform();
    // Only a translation by whole device pixels qualifies: a dx of 10.5 fails, because the pixmap
    // would land half a pixel off from where the fill would have gone.
    const bool shiftOnly = device.type() <= QTransform::TxTranslate && device.dx() == qRound(device.dx()) &&
                           device.dy() == qRound(device.dy());
    // Empty paths, partial opacity and any composition mode other than SourceOver take the direct
    // fill.
    if (path.isEmpty() || !shiftOnly || painter.opacity() != 1 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver) {
        painter.fillPath(path, color);
        return;
    }
    // The picture covers the path's bounds on whole pixels, so each pixel of it is the
    // same pixel of the widget, with the same coverage and brush colour.
    const QRect bounds = path.boundingRect().toAlignedRect();
    if (bounds.isEmpty())
        return;
    const bool antialiased = painter.testRenderHint(QPainter::Antialiasing);
    // Antialiasing is part of the key because the same path rasterises to different coverage with
    // and without it.
    const QString key =
        QStringLiteral("tovrin-fill:%1:%2:").arg(color.rgba(), 0, 16).arg(int(antialiased)) + pathKey(path);
    QPixmap picture;
    if (!QPixmapCache::find(key, &picture)) {
        QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, antialiased);
        // Shifting by the bounds' top-left maps that corner to the image origin, and drawPixmap at
        // the same point puts it back.
        p.translate(-bounds.topLeft());
        p.fillPath(path, color);
        p.end();
        picture = QPixmap::fromImage(std::move(image));
        QPixmapCache::insert(key, picture);
    }
    painter.drawPixmap(bounds.topLeft(), picture);
}

QString pathKey(const QPainterPath &path)
{
    QString key;
    key.reserve(path.elementCount() * 24);
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // Seventeen significant digits tell any two distinct doubles apart, and the element type
        // separates a moveTo from a lineTo at the same point.
        key += QString::number(int(e.type)) + QLatin1Char(',') + QString::number(e.x, 'g', 17) +
               QLatin1Char(',') + QString::number(e.y, 'g', 17) + QLatin1Char(';');
    }
    return key;
}

} // namespace PaintCache
