#pragma once

#include <QTimer>
#include <QWidget>

// An indeterminate spinner for dark backgrounds; it animates only while visible.
class BusyIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget *parent = nullptr);
    QSize sizeHint() const override { return {32, 32}; }
    // The spinner's colour: white (for dark backgrounds) unless set; dark on light panels.
    void setInk(const QColor &ink);
    QColor ink() const { return m_ink; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer m_timer;
    int m_angle = 0;
    QColor m_ink = Qt::white;
};
