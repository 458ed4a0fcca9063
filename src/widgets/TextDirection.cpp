/*
 * Helpers that read a string's direction or resolve an alignment against a layout's.
 */
#include "widgets/TextDirection.h"

#include <QStyle>

namespace TextDirection {

Qt::LayoutDirection of(const QString &text)
{
    return text.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
}

int flag(const QString &text)
{
    return of(text) == Qt::RightToLeft ? Qt::TextForceRightToLeft : Qt::TextForceLeftToRight;
}

Qt::Alignment bySide(Qt::LayoutDirection layout, Qt::Alignment alignment)
{
    // visualAlignment swaps leading and trailing in right-to-left layouts; AlignAbsolute stops a
    // later mirror.
    return QStyle::visualAlignment(layout, alignment) | Qt::AlignAbsolute;
}

} // namespace TextDirection
