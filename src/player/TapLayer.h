#pragma once

#include <QWidget>

// A plain black layer at some opacity that answers a click; even at a barely visible
// opacity it takes the clicks of everything below it.
class TapLayer : public QWidget
{
    Q_OBJECT
public:
    explicit TapLayer(QWidget *parent = nullptr);

    void setOpacity(qreal opacity);
    qreal opacity() const { return m_opacity; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    qreal m_opacity = 0.01;
    bool m_pressed = false;
};
