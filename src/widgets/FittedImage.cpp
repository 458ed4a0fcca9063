/*
 * Keeps an image view sized to this widget, and the widget's aspect in step with the loaded
 * picture. When the view reports its image shown, the picture's width ÷ height becomes the aspect.
 * heightForWidth and sizeHint then answer from it, and aspectChanged tells owners to relayout.
 */
#include "widgets/FittedImage.h"

#include "widgets/MyImageView.h"
#include "widgets/RoundedCorners.h"

#include <QResizeEvent>
#include <QtMath>

FittedImage::FittedImage(const QString &url, qreal initialAspect, QWidget *parent)
    : QWidget(parent), m_aspect(initialAspect > 0 ? initialAspect : 1)
{
    setAttribute(Qt::WA_TranslucentBackground);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_view = new MyImageView(url, QSizeF(1, 1), ContentMode::Fit, true, this);
    connect(m_view, &MyImageView::imageShown, this, [this] {
        const QSize image = m_view->imageSize();
        if (image.isEmpty())
            return;
        const qreal aspect = qreal(image.width()) / image.height();
        // The aspect is marked known even when it matches the guess; only a changed aspect
        // relayouts and signals.
        m_known = true;
        if (qFuzzyCompare(aspect, m_aspect))
            return;
        m_aspect = aspect;
        updateGeometry();
        emit aspectChanged();
    });
}

QSizeF FittedImage::sizeForHeight(qreal height, qreal maxWidth) const
{
    const qreal width = height * m_aspect;
    if (maxWidth > 0 && width > maxWidth)
        return {maxWidth, maxWidth / m_aspect};
    return {width, height};
}

void FittedImage::setCornerRadius(qreal radius)
{
    m_radius = radius;
    updateClip();
}

void FittedImage::setClipPath(const QPainterPath &path)
{
    m_parentClip = path;
    updateClip();
}

int FittedImage::heightForWidth(int width) const
{
    // Example: width 100 at aspect 3 gives 33, never less than 1.
    return qMax(1, qRound(width / m_aspect));
}

QSize FittedImage::sizeHint() const
{
    const int h = qMax(1, height());
    return {qRound(h * m_aspect), h};
}

void FittedImage::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_view->setFixedSize(event->size());
    // The corner path depends on the size, so the clip is rebuilt.
    updateClip();
}

void FittedImage::updateClip()
{
    QPainterPath clip = m_parentClip;
    if (m_radius > 0) {
        const QPainterPath own = RoundedCorners::path(QRectF(rect()), m_radius);
        clip = clip.isEmpty() ? own : clip.intersected(own);
    }
    m_view->setClipPath(clip);
}
