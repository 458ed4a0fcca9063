/*
 * Builds the detail page's poster: a MyImageView fitted into a fixed frame and clipped to rounded
 * corners, with an optional FittedImage badge in the top-trailing corner. The badge is positioned
 * by placeBadge on construction and again whenever its aspect changes, the widget is resized or
 * the layout direction flips. badgeUrl turns a label key into a full address through Consts.
 */
#include "detail/DetailPoster.h"

#include "app/Consts.h"
#include "widgets/FittedImage.h"
#include "widgets/MyImageView.h"
#include "widgets/RoundedCorners.h"

#include <QEvent>
#include <QtMath>

QString DetailImages::badgeUrl(const QString &labels)
{
    const QString label = Consts::getLabel(labels);
    // An empty label gives an empty address, which the constructor reads as no badge.
    return label.isEmpty() ? QString() : Consts::fullUrl(label);
}

DetailPoster::DetailPoster(const QString &posterUrl, const QSizeF &frame, const QString &badgeUrl,
                           qreal badgeHeight, QWidget *parent)
    : QWidget(parent), m_badgeHeight(badgeHeight)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(qRound(frame.width()), qRound(frame.height()));
    m_image = new MyImageView(posterUrl, frame, ContentMode::Fit, true, this);
    m_image->setClipPath(RoundedCorners::path(QRectF(rect()), kCornerRadius));
    if (!badgeUrl.isEmpty()) {
        m_badge = new FittedImage(badgeUrl, 1, this);
        connect(m_badge, &FittedImage::aspectChanged, this, &DetailPoster::placeBadge);
        placeBadge();
    }
}

QSize DetailPoster::sizeHint() const
{
    return size();
}

void DetailPoster::placeBadge()
{
    if (!m_badge)
        return;
    const QSizeF fitted = m_badge->sizeForHeight(m_badgeHeight, width());
    // Each side is kept at least 1 pixel, so a badge whose aspect is not yet known still gets a
    // non-empty geometry.
    const int w = qMax(1, qRound(fitted.width()));
    const int h = qMax(1, qRound(fitted.height()));
    // Top-trailing: the layout direction decides which top corner that is.
    const int x = layoutDirection() == Qt::RightToLeft ? 0 : width() - w;
    m_badge->setGeometry(x, 0, w, h);
    // The poster's rounded corner cuts the badge as it cuts the picture.
    m_badge->setClipPath(RoundedCorners::path(QRectF(rect()), kCornerRadius).translated(-x, 0));
    m_badge->raise();
}

void DetailPoster::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBadge();
}

void DetailPoster::changeEvent(QEvent *event)
{
    // A direction change moves the top-trailing corner to the other side, so the badge is placed
    // again.
    if (event->type() == QEvent::LayoutDirectionChange)
        placeBadge();
    QWidget::changeEvent(event);
}
