#pragma once

#include <QWidget>
#include <functional>

// Makes any tile widget clickable as a whole: the tile takes no mouse events itself,
// and a left click released inside runs onClick.
class TileButton : public QWidget
{
    Q_OBJECT
public:
    TileButton(QWidget *tile, std::function<void()> onClick, QWidget *parent = nullptr);

    QWidget *tile() const { return m_tile; }
    void click();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QWidget *m_tile;
    std::function<void()> m_onClick;
};
