/*
 * Paging shared by the fake service's list routes. requested reads and bounds page and limit, and
 * slice builds only that page's rows through a row callback. page wraps those rows with the
 * totals. handle registers a route that answers a parameter error when the data callback gives
 * nothing.
 */
#include "ListPages.h"

#include "DevServer.h"

#include <algorithm>

namespace ListPages {

std::optional<Request> requested(const QUrlQuery &query)
{
    bool pageOk = false;
    bool limitOk = false;
    Request r;
    r.page = query.queryItemValue(QStringLiteral("page")).toLongLong(&pageOk);
    r.limit = query.queryItemValue(QStringLiteral("limit")).toInt(&limitOk);
    if (!pageOk || !limitOk || r.page < 1)
        return std::nullopt;
    // A limit outside 1..100 is pulled to the nearer end instead of refused: 0 becomes 1, 500
    // becomes 100.
    r.limit = std::clamp(r.limit, 1, 100);
    return r;
}

QJsonArray slice(const Request &request, qsizetype total, const std::function<QJsonObject(qsizetype)> &row)
{
    QJsonArray rows;
    // Past the end (however far: the first row's number may not fit in a number at all).
    if (request.page - 1 > total / request.limit)
        return rows;
    // Reached only when page - 1 is at most total / limit, so the product is at most total and
    // cannot overflow. E.g. total 25, limit 10, page 3: the loop starts at row 20 and stops at 25.
    const qsizetype first = qsizetype(request.page - 1) * request.limit;
    for (qsizetype i = first; i < total && i < first + request.limit; ++i)
        rows.append(row(i));
    return rows;
}

QJsonObject page(const QJsonArray &data, qsizetype total, const Request &request)
{
    // last_page is total / limit rounded up, never below 1: total 25 with limit 10 gives 3, and
    // total 0 gives 1.
    return QJsonObject{
        {QStringLiteral("total"), total},
        {QStringLiteral("last_page"), qMax<qsizetype>(1, (total + request.limit - 1) / request.limit)},
        {QStringLiteral("current_page"), request.page},
        {QStringLiteral("per_page"), request.limit},
        {QStringLiteral("data"), data},
    };
}

void handle(DevServer &server, const QString &path,
            std::function<std::optional<QJsonObject>(const QUrlQuery &query)> data)
{
    server.handle(path, [&server, data](const DevServer::Request &request) {
        const auto answer = data(request.query);
        if (!answer)
            return server.reply(QJsonValue(), false, 0, QStringLiteral("پارامېتىر خاتا"));
        const qint64 page = request.query.queryItemValue(QStringLiteral("page")).toLongLong();
        // Even page numbers go out with the second flag set and odd ones without. A page that does
        // not parse reads as 0 and counts as even.
        return server.reply(*answer, page % 2 == 0);
    });
}

} // namespace ListPages
