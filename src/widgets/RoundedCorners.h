#pragma once

#include <QColor>
#include <QPainterPath>
#include <QWidget>

// A filled shape with a radius of its own at each corner (top-left, top-right,
// bottom-left, bottom-right; physical corners, whatever the reading direction). Used as
// a background behind panels.
class RoundedCorners : public QWidget
{
    Q_OBJECT
public:
    struct Radii
    {
        qreal tl = 0;
        qreal tr = 0;
        qreal bl = 0;
        qreal br = 0;
    };

    RoundedCorners(const QColor &color, qreal tl, qreal tr, qreal bl, qreal br, QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    Radii radii() const { return m_radii; }

    // Each radius limited to half the width and half the height.
    static Radii clamped(const Radii &radii, const QSizeF &size);
    static QPainterPath path(const QSizeF &size, const Radii &radii);
    // A rectangle with the same circular radius at every corner.
    static QPainterPath path(const QRectF &rect, qreal radius);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    Radii m_radii;
};
