#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <QWidget>

class FittedImage;
class PlaintButton;
class QPainter;

// Colours and small pieces the detail page's title sections share.
namespace DetailStyle {
QColor gray();
QColor yellow();
// color at the opacity alpha (0 to 1).
QColor withAlpha(QColor color, qreal alpha);
// Gray at 0.3: the faint fill behind the page's capsules, tiles and round buttons.
QColor faint();
// Takes a widget off screen now and deletes it once control is back in the event loop:
// what is replaced is often the very widget whose tap asked for the change.
void retire(QWidget *widget);
// The round close button: a white cross on a faint disc.
PlaintButton *closeButton(QWidget *parent);
// Fills rect as a capsule (fully round ends), antialiased, without an outline.
void fillCapsule(QPainter &painter, const QRectF &rect, const QColor &fill);
// A faint capsule that tab buttons sit on.
QWidget *capsuleStrip(QWidget *parent);
} // namespace DetailStyle

// The title's rating icon: 20 high, as wide as the icon's proportions, 2 of padding around.
class RatingIcon : public QWidget
{
    Q_OBJECT
public:
    explicit RatingIcon(const QString &iconPath, QWidget *parent = nullptr);

    static constexpr int kHeight = 20;
    static constexpr int kPadding = 2;

    FittedImage *image() const { return m_image; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    FittedImage *m_image = nullptr;
};
