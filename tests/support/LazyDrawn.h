// What a lazily built list (a LazyColumn: a feed's rows, a strip of tags or tabs, a grid's
// lines) shows where it is in sight: every item whose place lies there is built, shown and
// at its place, so no blank gap stands where items should be.
#pragma once

#include "widgets/LazyColumn.h"
#include "widgets/VisibleArea.h"

#include <QStringList>
#include <QWidget>

namespace TestSupport {

// The items of list whose places lie, at least in part, in the part of it in sight.
inline QList<qsizetype> itemsInSight(const LazyColumn *list)
{
    QList<qsizetype> out;
    const QRect sight = visibleArea(list);
    for (qsizetype i = 0; i < list->count() && !sight.isEmpty(); ++i) {
        if (list->rowRect(i).intersects(sight))
            out.append(i);
    }
    return out;
}

// What is wrong with what list shows in sight, empty when nothing: nothing of it in sight,
// or an item in sight that is not built, not shown or not at its place.
inline QString blanksInSight(const LazyColumn *list)
{
    const QList<qsizetype> inSight = itemsInSight(list);
    if (inSight.isEmpty())
        return QStringLiteral("no item in sight");
    QStringList found;
    for (qsizetype i : inSight) {
        const QWidget *item = list->row(i);
        if (!item)
            found << QStringLiteral("item %1 in sight is not built").arg(i);
        else if (!item->isVisible())
            found << QStringLiteral("item %1 in sight is hidden").arg(i);
        else if (item->geometry() != list->rowRect(i).marginsAdded(item->contentsMargins()))
            found << QStringLiteral("item %1 is not at its place").arg(i);
    }
    return found.join(QStringLiteral("; "));
}

} // namespace TestSupport
