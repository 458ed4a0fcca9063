/*
 * Parses a list request's page and limit, builds one page from a row count by calling the row
 * maker only for the rows that page covers, and registers list routes around a data callback.
 */
#include "DemoPage.h"

#include "DevServer.h"

#include <QJsonArray>

#include <algorithm>

namespace DemoPage {

std::optional<Asked> read(const QUrlQuery &query)
{
    bool pageOk = false;
    bool limitOk = false;
    const int page = query.queryItemValue(QStringLiteral("page")).toInt(&pageOk);
    const int limit = query.queryItemValue(QStringLiteral("limit")).toInt(&limitOk);
    if (!pageOk || !limitOk || page < 1)
        return std::nullopt;
    // Limit is clamped rather than refused: 500 becomes 100 and 0 becomes 1, while page has no
    // upper bound.
    return Asked{page, std::clamp(limit, 1, 100)};
}

QJsonObject listPage(const Asked &asked, qsizetype total, const std::function<QJsonObject(qsizetype)> &row)
{
    QJsonArray items;
    // Page 3 at limit 20 starts at row 40; a page past the end gives an empty data array.
    const qsizetype first = qsizetype(asked.page - 1) * asked.limit;
    for (qsizetype i = first; i < total && i < first + asked.limit; ++i)
        items.append(row(i));
    const QJsonObject list{
        {QStringLiteral("total"), total},
        {QStringLiteral("last_page"), qMax<qsizetype>(1, (total + asked.limit - 1) / asked.limit)},
        {QStringLiteral("current_page"), asked.page},
        {QStringLiteral("per_page"), asked.limit},
        {QStringLiteral("data"), items},
    };
    return QJsonObject{{QStringLiteral("list"), list}};
}

void handle(DevServer &server, const QString &path,
            std::function<std::optional<QJsonObject>(const QUrlQuery &query)> data)
{
    server.handle(path, [&server, data](const DevServer::Request &request) {
        const auto answer = data(request.query);
        if (!answer)
            return server.reply(QJsonValue(), false, 0, QStringLiteral("پارامېتىر خاتا"));
        // A missing page reads as 0, which counts as even.
        const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
        return server.reply(*answer, page % 2 == 0);
    });
}

} // namespace DemoPage
