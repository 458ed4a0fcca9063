#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>

class DevServer;

// The paging every list of the fake service shares.
namespace ListPages {

struct Request
{
    qint64 page = 1; // from 1, up to the largest 64-bit number
    int limit = 1; // held to 1..100
};

// The page and page size a list request asks for; nothing when either is not a number or
// the page is below 1.
std::optional<Request> requested(const QUrlQuery &query);
// The rows of the asked page out of total, row(i) making row i.
QJsonArray slice(const Request &request, qsizetype total, const std::function<QJsonObject(qsizetype)> &row);
// A page of a list as the service words it: "total", "last_page", "current_page",
// "per_page" and "data".
QJsonObject page(const QJsonArray &data, qsizetype total, const Request &request);

// Answers path with data(query): a parameter error (code 0) when it gives nothing, and
// every second page enciphered, as the service mixes its replies.
void handle(DevServer &server, const QString &path,
            std::function<std::optional<QJsonObject>(const QUrlQuery &query)> data);

} // namespace ListPages
