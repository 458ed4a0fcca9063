/*
 * Acts only when the focus widget, or an ancestor of it, is among the leaving widgets. The first
 * visible, enabled, Tab-taking ancestor of owner, up to its window, then gets the focus; if there
 * is none, the focus is cleared.
 */
#include "widgets/FocusRelease.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

void releaseFocus(const QWidget *owner, const QList<QWidget *> &leaving)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    const bool inLeaving = std::any_of(leaving.cbegin(), leaving.cend(), [focus](const QWidget *w) {
        return w && (w == focus || w->isAncestorOf(focus));
    });
    if (!inLeaving)
        return;
    for (QWidget *w = owner->parentWidget(); w; w = w->parentWidget()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled()) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (w->isWindow())
            break;
    }
    focus->clearFocus();
}
