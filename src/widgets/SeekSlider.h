#pragma once

#include "app/Binding.h"

#include <QRectF>
#include <QWidget>
#include <optional>

// The player's seek bar: a grey track, a white fill up to the position and a round white
// thumb, driven by pressing or dragging anywhere on it. It works on the owner's
// percentage (0-100) and raises the owner's editing flag for as long as a drag lasts.
//
// The track runs from left (0) to right (100) whatever the reading direction, as the
// video does. The thumb's leading edge sits 20 points before the position, so at 0 and
// at 100 it reaches past the track's ends; the widget keeps room for that on both sides,
// and the track is the widget less that room.
class SeekSlider : public QWidget
{
    Q_OBJECT
public:
    SeekSlider(Binding<double> percentage, qreal lineHeight, qreal thumbHeight, Binding<bool> editingState,
               QWidget *parent = nullptr);

    static constexpr qreal kThumbLead = 20;

    // The percentage a pointer at x over a track of width gives, clamped to 0-100; none
    // for a track without width.
    static std::optional<double> percentageAt(qreal x, qreal width);

    QRectF trackRect() const;
    QRectF fillRect() const;
    QRectF thumbRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void dragTo(qreal x);
    double shownPercentage() const;

    Binding<double> m_percentage;
    qreal m_lineHeight;
    qreal m_thumbHeight;
    Binding<bool> m_editingState;
    bool m_dragging = false;
};
