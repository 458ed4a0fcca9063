#pragma once

class QWidget;

namespace Transitions {
// Shows widget and moves it up from below its parent's bottom edge to cover the parent,
// which it then keeps covering (coverParent).
void slideInFromBottom(QWidget *widget, int durationMs = 300);
// Moves widget down out of its parent, then hides and deletes it.
void slideOutToBottom(QWidget *widget, int durationMs = 250);
bool isAnimating(const QWidget *widget);
// Keeps widget over the whole of its parent from now on: at once, and after every resize
// of the parent, for as long as both live. While it slides only its size follows the
// parent: the slide decides where it is. Every page laid over another one comes in this
// way, so none keeps the size its parent had when it opened.
void coverParent(QWidget *widget);
} // namespace Transitions
