#include "widgets/VisibleArea.h"

#include <QWidget>

QRect visibleArea(const QWidget *widget)
{
    if (!widget || !widget->isVisible())
        return {};
    QRect visible = widget->rect();
    const QWidget *w = widget;
    while (!w->isWindow() && w->parentWidget()) {
        visible.translate(w->pos());
        w = w->parentWidget();
        visible &= w->rect();
        if (visible.isEmpty())
            return {};
    }
    return visible.translated(widget->mapFrom(w, QPoint(0, 0)));
}
