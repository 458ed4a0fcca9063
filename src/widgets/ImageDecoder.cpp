/*
 * Turns downloaded bytes into a shared DecodedImage. decode takes the SVG path when the content
 * type, the URL path or the first bytes suggest SVG, and falls back to the raster path when SVG
 * rendering fails. Both paths shrink their output to limits.maxPixels through fittedSize, and SVGs
 * are also enlarged until their longer side reaches svgMinSide. Raster frames are converted into a
 * painter-ready format, and an animation stops adding frames once maxAnimationBytes would be
 * exceeded.
 */
#include "widgets/ImageDecoder.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QtMath>

namespace {

QImage paintable(QImage image)
{
    // Decode once into the formats the raster painter blits without converting.
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    if (image.format() != format)
        image.convertTo(format);
    return image;
}

ImageHandle decodeSvg(const QByteArray &bytes, const ImageDecoder::Limits &limits)
{
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid())
        return nullptr;
    // Size fallback order: the declared size, then the viewBox, then a svgMinSide square, so
    // natural is never empty past this point and longer is never zero.
    QSizeF natural = renderer.defaultSize();
    if (natural.isEmpty())
        natural = renderer.viewBoxF().size();
    if (natural.isEmpty())
        natural = QSizeF(limits.svgMinSide, limits.svgMinSide);
    const qreal longer = qMax(natural.width(), natural.height());
    QSizeF target = natural;
    // Example: a 24 x 12 icon with svgMinSide 512 is scaled by 512/24 to about 512 x 256, while a
    // 1000 x 800 drawing keeps its size.
    if (longer < limits.svgMinSide)
        target = natural * (limits.svgMinSide / longer);
    QSize pixels = ImageDecoder::fittedSize(target.toSize().expandedTo(QSize(1, 1)), limits.maxPixels);

    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(pixels)));
    painter.end();

    auto out = std::make_shared<DecodedImage>();
    // sourceSize records the SVG's natural size, not the pixels actually rendered.
    out->sourceSize = natural.toSize();
    out->bytes = image.sizeInBytes();
    out->frames.append(std::move(image));
    return out;
}

ImageHandle decodeRaster(const QByteArray &bytes, const ImageDecoder::Limits &limits)
{
    QByteArray data = bytes; // the reader needs a device; this shares, not copies
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return nullptr;

    const QSize source = reader.size();
    // When the reader cannot report a size up front, each frame is scaled after it is read
    // instead.
    bool scaleAfterRead = !source.isValid();
    if (source.isValid()) {
        const QSize fitted = ImageDecoder::fittedSize(source, limits.maxPixels);
        if (fitted != source)
            reader.setScaledSize(fitted); // JPEG decodes at a reduced scale directly
    }

    auto out = std::make_shared<DecodedImage>();
    out->sourceSize = source;
    // Any image count other than one, including an unknown count, is read as an animation.
    const bool animated = reader.supportsAnimation() && reader.imageCount() != 1;
    while (true) {
        QImage frame;
        if (!reader.read(&frame) || frame.isNull())
            break;
        if (scaleAfterRead) {
            out->sourceSize = frame.size();
            const QSize fitted = ImageDecoder::fittedSize(frame.size(), limits.maxPixels);
            if (fitted != frame.size())
                frame = frame.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        }
        frame = paintable(std::move(frame));
        // The first frame is always kept whatever its size. With a 48 MB cap and 10 MB frames,
        // four frames are kept and the fifth ends the loop.
        if (!out->frames.isEmpty() && out->bytes + frame.sizeInBytes() > limits.maxAnimationBytes)
            break;
        out->bytes += frame.sizeInBytes();
        out->frames.append(std::move(frame));
        if (!animated)
            break;
        // Delays are only recorded for animations, one per kept frame.
        out->delaysMs.append(reader.nextImageDelay());
        if (!reader.canRead())
            break;
    }
    if (out->frames.isEmpty())
        return nullptr;
    // An animation that yielded a single frame becomes a still, whose delaysMs is empty.
    if (out->frames.size() == 1)
        out->delaysMs.clear();
    return out;
}

} // namespace

namespace ImageDecoder {

bool looksLikeSvg(const QByteArray &bytes, const QByteArray &contentType, const QUrl &url)
{
    if (contentType.toLower().contains("svg"))
        return true;
    const QString path = url.path().toLower();
    if (path.endsWith(QLatin1String(".svg")) || path.endsWith(QLatin1String(".svgz")))
        return true;
    QByteArray head = bytes.left(1024).trimmed();
    // Drops a UTF-8 byte order mark so the tag checks see the markup itself.
    if (head.startsWith("\xEF\xBB\xBF"))
        head = head.mid(3).trimmed();
    // An XML prolog or doctype only counts when an svg tag appears within the first 1024 bytes.
    return head.startsWith("<svg") ||
           ((head.startsWith("<?xml") || head.startsWith("<!")) && head.contains("<svg"));
}

QSize fittedSize(const QSize &size, qint64 maxPixels)
{
    const qint64 pixels = qint64(size.width()) * size.height();
    if (size.isEmpty() || pixels <= maxPixels)
        return size;
    // Example: 8000 x 8000 with maxPixels 2048 x 2048 gives a factor of 0.256, so the result is
    // 2048 x 2048. Flooring keeps the product within budget, with at least one pixel per side.
    const qreal factor = qSqrt(qreal(maxPixels) / qreal(pixels));
    return QSize(qMax(1, qFloor(size.width() * factor)), qMax(1, qFloor(size.height() * factor)));
}

ImageHandle decode(const QByteArray &bytes, const QByteArray &contentType, const QUrl &url,
                   const Limits &limits)
{
    if (bytes.isEmpty())
        return nullptr;
    // A failed SVG render falls through to the raster readers.
    if (looksLikeSvg(bytes, contentType, url)) {
        if (ImageHandle svg = decodeSvg(bytes, limits))
            return svg;
    }
    return decodeRaster(bytes, limits);
}

} // namespace ImageDecoder
