#include "home/TileButton.h"

#include <QHBoxLayout>
#include <QMouseEvent>

TileButton::TileButton(QWidget *tile, std::function<void()> onClick, QWidget *parent)
    : QWidget(parent), m_tile(tile), m_onClick(std::move(onClick))
{
    setCursor(Qt::PointingHandCursor);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tile->setParent(this);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    layout->addWidget(tile);
}

void TileButton::click()
{
    if (m_onClick)
        m_onClick();
}

void TileButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        click();
    QWidget::mouseReleaseEvent(event);
}
