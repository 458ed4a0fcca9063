#pragma once

class QWidget;

namespace Transitions {
// Shows widget and moves it up from below its parent's bottom edge to the parent's top.
void slideInFromBottom(QWidget *widget, int durationMs = 300);
// Moves widget down out of its parent, then hides and deletes it.
void slideOutToBottom(QWidget *widget, int durationMs = 250);
bool isAnimating(const QWidget *widget);
} // namespace Transitions
