#include "browse/FilterQuery.h"

namespace FilterQuery {

QString categoryPart(const FilterData &data, int leftIndex)
{
    if (leftIndex >= 0 && leftIndex < data.leftCats.size())
        return data.leftCats.at(leftIndex).params;
    return QStringLiteral("type=-1");
}

bool fixesKey(const QString &params, const QString &key)
{
    const QStringList terms = params.split(QLatin1Char('&'), Qt::SkipEmptyParts);
    for (const QString &term : terms) {
        if (term.section(QLatin1Char('='), 0, 0).trimmed() == key)
            return true;
    }
    return false;
}

void appendTagParam(QString &params, const QList<FilterDatum> &row, int selected)
{
    // A row the service sent without tags has nothing to choose: it adds no term.
    if (selected < 0 || selected >= row.size())
        return;
    const FilterDatum &tag = row.at(selected);
    const QString key = QStringLiteral("tag_type_") + QString::number(tag.type);
    if (fixesKey(params, key))
        return; // the category's own terms decide this tag type
    const qint64 value = tag.isAll == 1 ? -1 : tag.id;
    params += QLatin1Char('&') + key + QLatin1Char('=') + QString::number(value);
}

} // namespace FilterQuery
