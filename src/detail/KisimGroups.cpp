/*
 * Cuts an episode list into consecutive fixed-size groups and formats the groups' captions.
 */
#include "detail/KisimGroups.h"

#include <QtGlobal>

namespace KisimGroups {

QList<QList<SetList>> chunkSets(int n, const QList<SetList> &sets)
{
    const qsizetype size = qMax(1, n);
    QList<QList<SetList>> groups;
    // Ceiling division: 45 sets in groups of 20 reserve (45 + 19) / 20 = 3 groups.
    groups.reserve((sets.size() + size - 1) / size);
    for (qsizetype start = 0; start < sets.size(); start += size)
        groups.append(sets.mid(start, size));
    return groups;
}

QString label(qint64 start, qint64 end)
{
    const auto twoDigits = [](qint64 n) {
        return n < 10 ? QStringLiteral("0%1").arg(n) : QString::number(n);
    };
    return twoDigits(start) + QLatin1Char('-') + twoDigits(end);
}

} // namespace KisimGroups
