/*
 * A clickable header button that lines up padded parts in a row and paints a translucent white
 * capsule behind them, tinted brighter while pressed.
 */
#include "home/HeaderChip.h"

#include "widgets/OutlineCapsuleModifier.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

HeaderChip::HeaderChip(QWidget *parent) : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
}

// Each part is wrapped in its own box, so the padding belongs to the box and the part stays
// centred inside it.
void HeaderChip::addPart(QWidget *part, const QMargins &padding)
{
    auto *box = new QWidget(this);
    // The box and the part both let mouse events through, so a press anywhere lands on the chip
    // itself and isDown() drives the pressed tint.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *layout = new QHBoxLayout(box);
    // QMargins run left-to-right; leading and trailing follow the layout direction.
    if (layoutDirection() == Qt::RightToLeft)
        layout->setContentsMargins(padding.right(), padding.top(), padding.left(), padding.bottom());
    else
        layout->setContentsMargins(padding);
    part->setParent(box);
    part->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(part, 0, Qt::AlignCenter);
    m_layout->addWidget(box);
}

QSize HeaderChip::sizeHint() const
{
    // The chip is as big as its parts, their padding and the 8-pixel spacing between them.
    return m_layout->sizeHint();
}

void HeaderChip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPainterPath capsule = OutlineCapsuleModifier::capsule(rect());
    p.fillPath(capsule, QColor(255, 255, 255, 51));
    // The pressed tint is painted over the base fill, so the two alphas add up rather than replace
    // each other.
    if (isDown())
        p.fillPath(capsule, QColor(255, 255, 255, 30));
}
