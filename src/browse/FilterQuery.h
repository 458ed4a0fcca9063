#pragma once

#include "models/FilterStudioModels.h"

#include <QList>
#include <QString>

// The query text of the filter page's request: the chosen category's own terms (or
// "type=-1" for the all entry), then one "tag_type_N=value" term per tag row.
namespace FilterQuery {

// "type=-1" for the all entry (-1) or an index out of range, else the category's "params".
QString categoryPart(const FilterData &data, int leftIndex);

// Whether params already names key as one of its terms. Exact names only: a category
// that fixes "tag_type_12" does not fix "tag_type_1".
bool fixesKey(const QString &params, const QString &key);

// Appends the row's term for its selected tag to params: "&tag_type_<type>=<id>", with -1
// for the row's "all" tag. Nothing when params already fixes that key, or when the row
// or the selection holds no tag.
void appendTagParam(QString &params, const QList<FilterDatum> &row, int selected);

} // namespace FilterQuery
