#pragma once

#include <QString>
#include <Qt>

// Two directions meet in a label: the layout's, which decides where leading and trailing
// are (on a left-to-right system, trailing is the right), and the text's own, which orders
// its letters, digits and punctuation (Uyghur runs right to left in any layout).
namespace TextDirection {

// By the text's first letter that has a direction.
Qt::LayoutDirection of(const QString &text);
// The drawText flag that lays the text out in its own direction.
int flag(const QString &text);
// alignment with leading/trailing resolved by the layout's direction, marked absolute so
// that neither a painter nor a label mirrors it again by the text's direction.
Qt::Alignment bySide(Qt::LayoutDirection layout, Qt::Alignment alignment);

} // namespace TextDirection
