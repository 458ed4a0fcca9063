/*
 * Clips a widget's rectangle by each ancestor in turn, in that ancestor's coordinates, then maps
 * the result back to the widget's own; viewportArea stops at the first scroll-area viewport on the
 * way up.
 */
#include "widgets/VisibleArea.h"

#include <QAbstractScrollArea>
#include <QWidget>

namespace {

bool isScrollViewport(const QWidget *widget)
{
    const auto *area = qobject_cast<const QAbstractScrollArea *>(widget->parentWidget());
    return area && area->viewport() == widget;
}

QRect shownPart(const QWidget *widget, bool stopAtViewport)
{
    if (!widget || !widget->isVisible())
        return {};
    // Walk up, keeping the part of the widget that each ancestor still shows.
    QRect visible = widget->rect();
    const QWidget *w = widget;
    while (!w->isWindow() && w->parentWidget()) {
        visible.translate(w->pos());
        w = w->parentWidget();
        visible &= w->rect();
        if (visible.isEmpty())
            return {};
        if (stopAtViewport && isScrollViewport(w))
            break;
    }
    // w is where the walk stopped, the window, the topmost parent or the viewport; for a widget at
    // (10, 20) in w, w's point (10, 20) becomes the widget's (0, 0).
    return visible.translated(widget->mapFrom(w, QPoint(0, 0)));
}

} // namespace

QRect visibleArea(const QWidget *widget)
{
    return shownPart(widget, false);
}

QRect viewportArea(const QWidget *widget)
{
    return shownPart(widget, true);
}
