/*
 * Supplies the detail page's shared colours and two drawn pieces. The first is a faint capsule,
 * used both as a widget behind tab buttons and as a painting helper. The second is a rating icon
 * that sizes itself to a remote image 20 high with 2 of padding, and widens once the image's
 * proportions arrive through its aspectChanged signal.
 */
#include "widgets/DetailStyle.h"

#include "app/Consts.h"
#include "widgets/FittedImage.h"
#include "widgets/PlaintButton.h"
#include "widgets/RoundCloseButton.h"
#include "widgets/SizeRule.h"

#include <QPainter>
#include <QResizeEvent>
#include <QtMath>

QColor DetailStyle::gray()
{
    return QColor(142, 142, 147);
}

QColor DetailStyle::yellow()
{
    return QColor(255, 204, 0);
}

QColor DetailStyle::withAlpha(QColor color, qreal alpha)
{
    // color is a copy, so the caller's colour is untouched.
    color.setAlphaF(float(alpha));
    return color;
}

QColor DetailStyle::faint()
{
    // The gray's channels with alpha 77, and 77 / 255 is about 0.3.
    return QColor(142, 142, 147, 77);
}

void DetailStyle::retire(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    // Hiding first takes it off screen at once; detaching stops the old parent from listing or
    // deleting it before deleteLater does.
    widget->setParent(nullptr);
    widget->deleteLater();
}

namespace {
class CapsuleStrip : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        DetailStyle::fillCapsule(painter, QRectF(rect()), DetailStyle::faint());
    }
};
} // namespace

QWidget *DetailStyle::capsuleStrip(QWidget *parent)
{
    return new CapsuleStrip(parent);
}

PlaintButton *DetailStyle::closeButton(QWidget *parent)
{
    return roundCloseButton(20, faint(), parent);
}

void DetailStyle::fillCapsule(QPainter &painter, const QRectF &rect, const QColor &fill)
{
    // Half the height as radius makes the ends semicircles: a 40-high rect gets radius 20.
    const qreal radius = rect.height() / 2.0;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);
    painter.restore();
}

RatingIcon::RatingIcon(const QString &iconPath, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Aspect 1 until the image is in, giving a 24 × 24 icon. For a 2:1 image it widens to 44 × 24.
    m_image = new FittedImage(Consts::fullUrl(iconPath), 1, this);
    connect(m_image, &FittedImage::aspectChanged, this, [this] {
        updateGeometry();
        resize(sizeHint());
    });
    resize(sizeHint());
}

QSize RatingIcon::sizeHint() const
{
    const QSizeF image = m_image->sizeForHeight(kHeight, 0);
    return {qCeil(image.width()) + 2 * kPadding, kHeight + 2 * kPadding};
}

void RatingIcon::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const QSizeF image = m_image->sizeForHeight(kHeight, 0);
    // The image sits after the left padding, centred vertically, at its fitted width.
    m_image->setGeometry(
        QRect(QPoint(kPadding, (height() - kHeight) / 2), QSize(qCeil(image.width()), kHeight)));
}
