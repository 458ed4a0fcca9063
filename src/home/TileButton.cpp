#include "home/TileButton.h"

#include <QEvent>
#include <QMouseEvent>

TileButton::TileButton(QWidget *tile, std::function<void()> onClick, QWidget *parent)
    : QWidget(parent), m_tile(tile), m_onClick(std::move(onClick))
{
    setCursor(Qt::PointingHandCursor);
    // No layout: a tile of one child needs none, and a layout per tile is a dear part of
    // building a row of them.
    tile->setParent(this);
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
    tile->setGeometry(rect());
}

QSize TileButton::sizeHint() const
{
    return m_tile->sizeHint();
}

QSize TileButton::minimumSizeHint() const
{
    // What a layout would hold the tile to: its own minimum where it has one.
    const QSize set = m_tile->minimumSize();
    const QSize hint = m_tile->minimumSizeHint();
    return {set.width() > 0 ? set.width() : hint.width(), set.height() > 0 ? set.height() : hint.height()};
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

void TileButton::resizeEvent(QResizeEvent *event)
{
    m_tile->setGeometry(rect());
    QWidget::resizeEvent(event);
}

bool TileButton::event(QEvent *event)
{
    // The tile's hints changed: whoever places the button asks again.
    if (event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::event(event);
}
