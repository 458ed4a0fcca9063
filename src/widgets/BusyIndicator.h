#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// An indeterminate spinner, white for dark backgrounds unless given another colour; it
// animates only while visible.
class BusyIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {32, 32}; }
    // The arc's colour (the track is a faint copy of it); black suits a light background.
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
    QColor m_color = Qt::white;
};
