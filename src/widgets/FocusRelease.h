#pragma once

#include <QList>

class QWidget;

// Before widgets that owner has taken out of its bookkeeping are hidden or deleted: when
// one of them holds the keyboard focus, the focus goes to owner's nearest ancestor that
// takes Tab (the scroll area of its list), or nowhere. Left to Qt, the focus would pass
// to the next leaving widget as each one is hidden, the scroll area scrolling after it
// every time and calling back into owner while it changes.
void releaseFocus(const QWidget *owner, const QList<QWidget *> &leaving);
