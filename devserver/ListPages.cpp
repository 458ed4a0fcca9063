#include "ListPages.h"

#include <algorithm>

namespace ListPages {

std::optional<Request> requested(const QUrlQuery &query)
{
    bool pageOk = false;
    bool limitOk = false;
    Request r;
    r.page = query.queryItemValue(QStringLiteral("page")).toInt(&pageOk);
    r.limit = query.queryItemValue(QStringLiteral("limit")).toInt(&limitOk);
    if (!pageOk || !limitOk || r.page < 1)
        return std::nullopt;
    r.limit = std::clamp(r.limit, 1, 100);
    return r;
}

QJsonObject page(const QJsonArray &data, qsizetype total, const Request &request)
{
    return QJsonObject{
        {QStringLiteral("total"), total},
        {QStringLiteral("last_page"), qMax<qsizetype>(1, (total + request.limit - 1) / request.limit)},
        {QStringLiteral("current_page"), request.page},
        {QStringLiteral("per_page"), request.limit},
        {QStringLiteral("data"), data},
    };
}

} // namespace ListPages
