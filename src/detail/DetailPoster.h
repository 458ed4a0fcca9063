#pragma once

#include <QSizeF>
#include <QString>
#include <QWidget>

class FittedImage;
class MyImageView;

// A poster of the detail page: the picture fitted into a fixed frame with rounded
// corners, and, when the title has one, its label badge in the frame's top-trailing
// corner, a given height high and as wide as the badge's proportions make it.
class DetailPoster : public QWidget
{
    Q_OBJECT
public:
    // badgeUrl empty: no badge.
    DetailPoster(const QString &posterUrl, const QSizeF &frame, const QString &badgeUrl, qreal badgeHeight,
                 QWidget *parent = nullptr);

    static constexpr qreal kCornerRadius = 16;

    MyImageView *image() const { return m_image; }
    FittedImage *badge() const { return m_badge; } // null without a badge
    qreal badgeHeight() const { return m_badgeHeight; }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void placeBadge();

    MyImageView *m_image = nullptr;
    FittedImage *m_badge = nullptr;
    qreal m_badgeHeight;
};

namespace DetailImages {
// The label badge's address for a label key; empty when no badge is drawn (no key, a key
// the label table lacks, or the V flag set).
QString badgeUrl(const QString &labels);
} // namespace DetailImages
