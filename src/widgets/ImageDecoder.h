#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QUrl>
#include <memory>

// A decoded image as the memory cache keeps it: one frame, or the frames of an animation
// with their delays. Immutable once made, so views and the cache share it freely.
struct DecodedImage
{
    QList<QImage> frames;
    QList<int> delaysMs; // one per frame; empty for a still image
    QSize sourceSize;    // as stored, before any scaling down
    qsizetype bytes = 0; // decoded size of all frames

    bool isAnimated() const { return frames.size() > 1; }
    const QImage &first() const { return frames.constFirst(); }
    QSize size() const { return frames.isEmpty() ? QSize() : frames.constFirst().size(); }
};
using ImageHandle = std::shared_ptr<const DecodedImage>;

// Turns downloaded bytes into pixels: rasters through Qt's image readers, SVG through
// QtSvg. Safe to call from any thread.
namespace ImageDecoder {

struct Limits
{
    // Larger images are decoded at a smaller size with the same shape: a poster host can
    // send anything, and a single 8000 x 8000 image would be 256 MB decoded.
    qint64 maxPixels = 2048LL * 2048LL;
    // An animation beyond this keeps only the frames that fit.
    qint64 maxAnimationBytes = 48LL * 1024 * 1024;
    // Vector images are drawn so their longer side is at least this many pixels (badges
    // stay sharp at any card size on a 2x screen).
    int svgMinSide = 512;
};

// Null when the bytes are no image we can read.
ImageHandle decode(const QByteArray &bytes, const QByteArray &contentType, const QUrl &url,
                   const Limits &limits);

bool looksLikeSvg(const QByteArray &bytes, const QByteArray &contentType, const QUrl &url);
// size scaled down (keeping its shape) to at most maxPixels; unchanged when it fits.
QSize fittedSize(const QSize &size, qint64 maxPixels);

} // namespace ImageDecoder
