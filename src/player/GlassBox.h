#pragma once

#include <QWidget>

// The player's translucent dark backdrop behind its control groups and panels: black at
// half opacity over a dim glass, clipped to a rounded rectangle.
class GlassBox : public QWidget
{
    Q_OBJECT
public:
    explicit GlassBox(qreal radius = 28, QWidget *parent = nullptr);

    static QColor glassColor();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal m_radius;
};
