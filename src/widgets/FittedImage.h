#pragma once

#include <QPainterPath>
#include <QString>
#include <QWidget>

class MyImageView;

// A remote image whose frame takes the image's own proportions: one side is given (a
// badge's height, a banner's width) and the other follows the picture once it has come
// in. Until then the frame keeps a first guess, so the image can come on screen and load.
class FittedImage : public QWidget
{
    Q_OBJECT
public:
    // initialAspect: width ÷ height assumed before the image is in.
    FittedImage(const QString &url, qreal initialAspect, QWidget *parent = nullptr);

    MyImageView *view() const { return m_view; }
    qreal aspect() const { return m_aspect; }
    bool hasImageAspect() const { return m_known; }
    // The frame for a given height, no wider than maxWidth (a wide picture then gets lower).
    QSizeF sizeForHeight(qreal height, qreal maxWidth) const;
    // Rounded corners of the frame, the picture clipped to them.
    void setCornerRadius(qreal radius);
    // A clip of the parent's, in this widget's coordinates (a badge in a rounded corner).
    void setClipPath(const QPainterPath &path);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    void aspectChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateClip();

    MyImageView *m_view = nullptr;
    qreal m_aspect;
    bool m_known = false;
    qreal m_radius = 0;
    QPainterPath m_parentClip;
};
