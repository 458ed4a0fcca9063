#pragma once

#include "models/DetailModels.h"

#include <QList>
#include <QString>

// How a series' episodes are cut into the groups of the information tab. Groups count
// list positions (1 for the first entry), never the episodes' own numbers.
namespace KisimGroups {

// Consecutive runs of n entries in list order; the last holds what remains. An empty
// list gives no group; n below 1 is taken as 1.
QList<QList<SetList>> chunkSets(int n, const QList<SetList> &sets);

// "01-20", "21-40", "41-45", "101-120": numbers below 10 get a leading zero.
QString label(qint64 start, qint64 end);

} // namespace KisimGroups
