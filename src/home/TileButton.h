#pragma once

#include <QWidget>
#include <functional>

// Makes any tile widget clickable as a whole: the tile takes no mouse events itself,
// and a left click released inside runs onClick. The tile fills the button; the button
// takes the tile's size hints.
class TileButton : public QWidget
{
    Q_OBJECT
public:
    TileButton(QWidget *tile, std::function<void()> onClick, QWidget *parent = nullptr);

    QWidget *tile() const { return m_tile; }
    void click();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    QWidget *m_tile;
    std::function<void()> m_onClick;
};
