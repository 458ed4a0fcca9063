/*
 * Draws a diagonal gradient capsule outline as a transparent child overlay on top of its target.
 * apply creates the overlay, and the constructor sizes it to the target and installs it as the
 * target's event filter, so every resize of the target re-fits and re-raises it. paintEvent hands
 * off to the static paint, which can also draw the same outline with any painter.
 */
#include "widgets/OutlineCapsuleModifier.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

// The overlay is a Qt child of target, so it is deleted along with target.
OutlineCapsuleModifier *OutlineCapsuleModifier::apply(QWidget *target, qreal lineWidth)
{
    return new OutlineCapsuleModifier(target, lineWidth);
}

OutlineCapsuleModifier::OutlineCapsuleModifier(QWidget *target, qreal lineWidth)
    : QWidget(target), m_lineWidth(lineWidth)
{
    // Clicks pass through to the target and the widgets beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setGeometry(target->rect());
    // Filtering the target, not itself, is how eventFilter learns of the target's resizes.
    target->installEventFilter(this);
    // Children the target gains later stack above the overlay until the target's next resize
    // raises it again.
    raise();
    show();
}

QPainterPath OutlineCapsuleModifier::capsule(const QRectF &rect)
{
    // A 120x40 rect gets radius 20, so both short ends are full semicircles.
    const qreal radius = qMin(rect.width(), rect.height()) / 2;
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

void OutlineCapsuleModifier::paint(QPainter &painter, const QRectF &rect, qreal lineWidth,
                                   Qt::LayoutDirection direction)
{
    // Leading and trailing swap sides with the reading direction.
    const bool rtl = direction == Qt::RightToLeft;
    QLinearGradient gradient(rtl ? rect.topRight() : rect.topLeft(),
                             rtl ? rect.bottomLeft() : rect.bottomRight());
    // The stroke runs from white at about 10% alpha to black at about 10% alpha.
    gradient.setColorAt(0, QColor(255, 255, 255, qRound(0.1 * 255)));
    gradient.setColorAt(1, QColor(0, 0, 0, qRound(0.1 * 255)));
    QPen pen(QBrush(gradient), lineWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Inset by half the line so the whole stroke stays inside the widget that carries it.
    const qreal half = lineWidth / 2;
    painter.drawPath(capsule(rect.adjusted(half, half, -half, -half)));
    painter.restore();
}

bool OutlineCapsuleModifier::eventFilter(QObject *watched, QEvent *event)
{
    // Only resizes of the parent are acted on, and the event is still passed on.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        raise();
    }
    return QWidget::eventFilter(watched, event);
}

void OutlineCapsuleModifier::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_lineWidth, layoutDirection());
}
