#include "widgets/Shadow.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QtMath>
#include <vector>

namespace {

// One box pass along rows (or columns) of an 8-bit alpha image.
void boxPass(QImage &image, int radius, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    const int window = 2 * radius + 1;
    // The pixels by address: scanLine() checks for a shared copy on every call, which
    // cost more than the blur itself.
    uchar *const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    std::vector<int> line(size_t(length), 0);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> uchar & { return horizontal ? bits[l * stride + i] : bits[i * stride + l]; };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[size_t(i)] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = uchar(sum / window);
            const int out = i - radius;
            const int in = i + radius + 1;
            sum -= (out >= 0) ? line[size_t(out)] : 0;
            sum += (in < length) ? line[size_t(in)] : 0;
        }
    }
}

} // namespace

namespace Shadow {

int margin(qreal blurRadius)
{
    return qCeil(blurRadius * 2);
}

namespace {
constexpr qreal kCardBlur = 6;
constexpr int kCardOffsetY = 6;
constexpr qreal kCardOpacity = 0.4;
} // namespace

void drawCardShadow(QPainter &painter, const QRectF &area, qreal cornerRadius, const QRectF &covered)
{
    if (area.isEmpty())
        return;
    const int m = margin(kCardBlur);
    const QPointF at = area.topLeft() + QPointF(-m, -m + kCardOffsetY);
    const QPixmap shadow =
        roundedRect(area.size(), cornerRadius, kCardBlur, QColor(0, 0, 0, qRound(kCardOpacity * 255)));
    // Most of a card's shadow lies under its poster; blending it there was most of the
    // cost of a frame of posters. Left out only while the painter only shifts, so the
    // pixmap lands on whole pixels, where the painter puts it: the pieces drawn cover
    // exactly the pixels the whole shadow would.
    const QTransform device = painter.deviceTransform();
    if (covered.isEmpty() || device.type() > QTransform::TxTranslate || shadow.devicePixelRatio() != 1) {
        painter.drawPixmap(at, shadow);
        return;
    }
    const QPointF devAt = device.map(at);
    const QPointF landed = at + QPointF(qRound(devAt.x()), qRound(devAt.y())) - devAt;
    // The pixels of the shadow wholly inside covered.
    const QRectF local = covered.translated(-landed);
    const QRect hidden = QRect(QPoint(qCeil(local.left()), qCeil(local.top())),
                               QPoint(qFloor(local.right()) - 1, qFloor(local.bottom()) - 1))
                             .intersected(shadow.rect());
    if (hidden.isEmpty()) {
        painter.drawPixmap(at, shadow);
        return;
    }
    const QRect all = shadow.rect();
    const QRect pieces[] = {
        QRect(QPoint(all.left(), all.top()), QPoint(all.right(), hidden.top() - 1)),
        QRect(QPoint(all.left(), hidden.bottom() + 1), QPoint(all.right(), all.bottom())),
        QRect(QPoint(all.left(), hidden.top()), QPoint(hidden.left() - 1, hidden.bottom())),
        QRect(QPoint(hidden.right() + 1, hidden.top()), QPoint(all.right(), hidden.bottom())),
    };
    for (const QRect &piece : pieces) {
        if (!piece.isEmpty())
            painter.drawPixmap(landed + QPointF(piece.topLeft()), shadow, QRectF(piece));
    }
}

QMargins cardShadowRoom()
{
    const int m = margin(kCardBlur);
    return {m, qMax(0, m - kCardOffsetY), m, m + kCardOffsetY};
}

QPixmap roundedRect(const QSizeF &size, qreal cornerRadius, qreal blurRadius, const QColor &color)
{
    const QString key = QStringLiteral("tovrin-shadow:%1x%2:%3:%4:%5")
                            .arg(size.width())
                            .arg(size.height())
                            .arg(cornerRadius)
                            .arg(blurRadius)
                            .arg(color.rgba(), 0, 16);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached))
        return cached;

    const int m = margin(blurRadius);
    QImage alpha(qCeil(size.width()) + 2 * m, qCeil(size.height()) + 2 * m, QImage::Format_Alpha8);
    alpha.fill(0);
    {
        QPainter p(&alpha);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(m, m), size), cornerRadius, cornerRadius);
    }
    // Three box passes approach a Gaussian of the same radius.
    const int box = qMax(1, qRound(blurRadius / 2));
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(alpha, box, true);
        boxPass(alpha, box, false);
    }
    QImage tinted(alpha.size(), QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
        QPainter p(&tinted);
        p.drawImage(0, 0, alpha);
        p.setCompositionMode(QPainter::CompositionMode_SourceIn);
        p.fillRect(tinted.rect(), color);
    }
    QPixmap out = QPixmap::fromImage(tinted);
    QPixmapCache::insert(key, out);
    return out;
}

} // namespace Shadow
