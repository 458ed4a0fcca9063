/*
 * Implements the seek bar over two bindings, one for the percentage and one for the editing flag.
 * trackRect leaves kThumbLead on the left and the rest of the thumb on the right, and fillRect and
 * thumbRect place themselves on that track from the clamped percentage. A left press starts a
 * drag: the press and every move while dragging go through dragTo, which raises the editing flag
 * and writes a new percentage. A left release ends the drag and clears the flag. Geometry is
 * recomputed on every paint, so a changed binding shows at the next repaint.
 */
#include "widgets/SeekSlider.h"

#include "widgets/Colors.h"

#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QtMath>

namespace {
// How far the soft ring reaches beyond the thumb's radius.
constexpr qreal kShadowRadius = 4;
}

SeekSlider::SeekSlider(Binding<double> percentage, qreal lineHeight, qreal thumbHeight,
                       Binding<bool> editingState, QWidget *parent)
    : QWidget(parent), m_percentage(std::move(percentage)), m_lineHeight(lineHeight),
      m_thumbHeight(thumbHeight), m_editingState(std::move(editingState))
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The height is the thumb height rounded up, so the thumb is never clipped vertically.
    setFixedHeight(qCeil(thumbHeight));
    setCursor(Qt::PointingHandCursor);
}

std::optional<double> SeekSlider::percentageAt(qreal x, qreal width)
{
    // The negated test also rejects NaN as well as zero and negative widths. For example, x 150
    // over 300 gives 50, and x -10 gives 0.
    if (!(width > 0))
        return std::nullopt;
    return qBound(0.0, double(x / width * 100.0), 100.0);
}

QRectF SeekSlider::trackRect() const
{
    const qreal left = kThumbLead;
    // With a 28-point thumb there are 20 points on the left and 8 on the right, so a 400-wide
    // widget gets a track from 20 to 392, 372 wide.
    const qreal right = qMax<qreal>(0, m_thumbHeight - kThumbLead);
    const qreal w = qMax<qreal>(0, width() - left - right);
    return QRectF(left, (height() - m_lineHeight) / 2, w, m_lineHeight);
}

double SeekSlider::shownPercentage() const
{
    // The owner may report a little past either end while playback settles.
    return qBound(0.0, m_percentage.get(), 100.0);
}

QRectF SeekSlider::fillRect() const
{
    const QRectF track = trackRect();
    // At 25% on that 372-point track, the fill is 93 wide.
    return QRectF(track.left(), track.top(), shownPercentage() / 100.0 * track.width(), track.height());
}

QRectF SeekSlider::thumbRect() const
{
    const QRectF track = trackRect();
    // At 0 the thumb's x is 0, and at 100 its right edge is the widget's right edge.
    const qreal x = track.left() + shownPercentage() / 100.0 * track.width() - kThumbLead;
    return QRectF(x, (height() - m_thumbHeight) / 2, m_thumbHeight, m_thumbHeight);
}

QSize SeekSlider::sizeHint() const
{
    return {400, qCeil(m_thumbHeight)};
}

QSize SeekSlider::minimumSizeHint() const
{
    // The minimum width is just the room on both sides, which leaves a track of width 0.
    return {qCeil(kThumbLead + qMax<qreal>(0, m_thumbHeight - kThumbLead)), qCeil(m_thumbHeight)};
}

void SeekSlider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const QRectF track = trackRect();
    const qreal r = m_lineHeight / 2;
    painter.setBrush(hexColor(QStringLiteral("#474548")));
    painter.drawRoundedRect(track, r, r);
    const QRectF fill = fillRect();
    if (fill.width() > 0) {
        painter.setBrush(QColor(255, 255, 255, qRound(0.8 * 255)));
        // The x radius is capped at half the fill width, so a 2-point fill with r 3 uses an x
        // radius of 1.
        painter.drawRoundedRect(fill, qMin(r, fill.width() / 2), r);
    }
    const QRectF thumb = thumbRect();
    const qreal tr = thumb.width() / 2;
    // A soft black ring around the thumb.
    QRadialGradient shadow(thumb.center(), tr + kShadowRadius);
    shadow.setColorAt(0, QColor(0, 0, 0, 110));
    // The mid stop sits at the thumb's edge, for example 14/18 for a radius of 14. The white thumb
    // drawn next covers the inner part, leaving only the ring visible.
    shadow.setColorAt(tr / (tr + kShadowRadius), QColor(0, 0, 0, 90));
    shadow.setColorAt(1, QColor(0, 0, 0, 0));
    painter.setBrush(shadow);
    painter.drawEllipse(thumb.center(), tr + kShadowRadius, tr + kShadowRadius);
    painter.setBrush(Qt::white);
    painter.drawEllipse(thumb);
}

void SeekSlider::dragTo(qreal x)
{
    // The flag is written only on the first step of a drag, not on every move.
    if (!m_editingState.get())
        m_editingState.set(true);
    const QRectF track = trackRect();
    // The pointer is taken relative to the track. A track of width 0 writes no percentage.
    if (const std::optional<double> p = percentageAt(x - track.left(), track.width()))
        m_percentage.set(*p);
    update();
}

void SeekSlider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        // Other buttons go to the base class and start no drag.
        QWidget::mousePressEvent(event);
        return;
    }
    // A press already counts as a drag: the position follows it at once.
    m_dragging = true;
    dragTo(event->position().x());
}

void SeekSlider::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging)
        dragTo(event->position().x());
}

void SeekSlider::mouseReleaseEvent(QMouseEvent *event)
{
    // Releasing another button mid-drag is ignored, and the drag continues.
    if (!m_dragging || event->button() != Qt::LeftButton)
        return;
    m_dragging = false;
    m_editingState.set(false);
    update();
}
