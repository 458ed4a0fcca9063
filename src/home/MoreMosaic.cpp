/*
 * Builds a fixed-size "more" tile: poster images in a two-column grid over a dark rounded fill,
 * with a child veil layer on top. The veil adds a darker wash, a centred double chevron mirrored
 * for right-to-left layouts, and an optional one-line caption. Image positions are worked out in
 * layoutImages, which runs on construction, on resize and on layout-direction change. The veil is
 * re-covered and raised on each of these runs, so it always stays above the images.
 */
#include "home/MoreMosaic.h"

#include "app/Consts.h"
#include "widgets/Fonts.h"
#include "widgets/Icons.h"
#include "widgets/MovieCard.h"
#include "widgets/MyImageView.h"
#include "widgets/OneLineLabel.h"
#include "widgets/PaintCache.h"
#include "widgets/RoundedCorners.h"
#include "widgets/SizeRule.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QtMath>

namespace {

constexpr qreal kImageRadius = 12;
constexpr qreal kPadding = 4;
constexpr qreal kLineSpacing = 8;

// The veil over the posters, the chevron and the words: drawn above the images.
class VeilLayer : public QWidget
{
public:
    // The veil ignores the mouse, so clicks reach the tile and its parent row.
    explicit VeilLayer(MoreMosaic *tile) : QWidget(tile), m_tile(tile)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        const QRectF area(rect());
        // A 70% black wash over the posters, on top of the tile's own 50% fill.
        PaintCache::fillPath(painter, RoundedCorners::path(area, MoreMosaic::kCornerRadius),
                             QColor(0, 0, 0, qRound(0.7 * 255)));

        // "More" points on along the reading direction: to the left when reading right
        // to left.
        const qreal side = Icons::side(m_tile->chevronSize());
        // The chevron's box is a square of Icons::side, centred in the tile.
        const QRectF box(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
        painter.save();
        // Mirrors around the vertical centre line: move the origin to the centre, flip
        // horizontally, then move back.
        if (layoutDirection() == Qt::RightToLeft) {
            painter.translate(area.center().x(), 0);
            painter.scale(-1, 1);
            painter.translate(-area.center().x(), 0);
        }
        Icons::draw(painter, QStringLiteral("chevron.right.2"), box, m_tile->chevronSize(), Qt::white);
        painter.restore();

        const QRectF caption = m_tile->captionRect();
        // A caption size of 0 gives an empty rect, so no caption is drawn.
        if (!caption.isEmpty()) {
            painter.setFont(UgFont(m_tile->captionSize()));
            painter.setPen(Qt::white);
            OneLineLabel::drawLine(painter, caption, MoreMosaic::moreText(),
                                   MovieCard::overlayNameAlignment(Consts::lang), layoutDirection());
        }
    }

private:
    MoreMosaic *m_tile;
};

} // namespace

const QString &MoreMosaic::moreText()
{
    // Built once and returned by reference on every call.
    static const QString text = QStringLiteral("تېخىمۇ كۆپ");
    return text;
}

MoreMosaic::MoreMosaic(const QStringList &paths, const QSizeF &tileSize, qreal chevronSize, qreal captionSize,
                       QWidget *parent)
    : QWidget(parent), m_tileSize(tileSize), m_chevronSize(chevronSize), m_captionSize(captionSize)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(qRound(tileSize.width()), qRound(tileSize.height()));
    const QSizeF image = imageSize(tileSize);
    for (const QString &path : paths) {
        // Image i goes to line i / 2 and column i % 2 in layoutImages.
        auto *view = new MyImageView(imageUrl(path, tileSize), image, ContentMode::Fill, true, this);
        // The clip path is made from each view's size at construction, with corners of radius 12.
        view->setClipPath(RoundedCorners::path(QRectF(QPointF(0, 0), QSizeF(view->size())), kImageRadius));
        m_images.append(view);
    }
    // Created after the images, so it starts above them.
    m_veil = new VeilLayer(this);
    layoutImages();
}

QString MoreMosaic::imageUrl(const QString &path, const QSizeF &tileSize)
{
    // Each poster is requested at half the tile's width.
    return MovieCard::posterUrl(path, tileSize.width() * 0.5);
}

QSizeF MoreMosaic::imageSize(const QSizeF &tileSize)
{
    // For a 200 × 240 tile, each image is 87.5 × 107.5.
    return {(tileSize.width() - 25) * 0.5, (tileSize.height() - 25) * 0.5};
}

QSize MoreMosaic::sizeHint() const
{
    return {qRound(m_tileSize.width()), qRound(m_tileSize.height())};
}

QRectF MoreMosaic::captionRect() const
{
    if (m_captionSize <= 0)
        return {};
    // One line padded all round, on the tile's bottom edge.
    const qreal padding = 16;
    const qreal line = QFontMetricsF(UgFont(m_captionSize)).height();
    const QRectF area(rect());
    // For a 200-wide tile with a 20-pixel line, the caption runs from x 16, is 168 wide, and ends
    // 16 above the bottom edge.
    return QRectF(area.left() + padding, area.bottom() - padding - line, area.width() - 2 * padding, line);
}

void MoreMosaic::layoutImages()
{
    // Two columns without a gap inside the tile less 4 all round; two lines 8 apart,
    // the pair of lines centred.
    const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QSizeF image = imageSize(m_tileSize);
    const qreal columnWidth = inner.width() / 2;
    const qreal gridHeight = 2 * image.height() + kLineSpacing;
    const qreal top = inner.top() + (inner.height() - gridHeight) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int i = 0; i < m_images.size(); ++i) {
        const int line = i / 2;
        const int column = i % 2;
        qreal x = inner.left() + column * columnWidth + (columnWidth - image.width()) / 2;
        if (rtl)
            x = width() - x - image.width();
        const qreal y = top + line * (image.height() + kLineSpacing);
        m_images[i]->move(qRound(x), qRound(y));
    }
    m_veil->setGeometry(rect());
    m_veil->raise();
}

void MoreMosaic::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF area(rect());
    // Its shadow is drawn by the row that holds it, where there is room for it.
    PaintCache::fillPath(painter, RoundedCorners::path(area, kCornerRadius),
                         QColor(0, 0, 0, qRound(0.5 * 255)));
}

void MoreMosaic::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutImages();
}

void MoreMosaic::changeEvent(QEvent *event)
{
    // A direction change moves the images to their mirrored columns.
    if (event->type() == QEvent::LayoutDirectionChange)
        layoutImages();
    QWidget::changeEvent(event);
}
