#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

#include <optional>

// The paging every list of the fake service shares.
namespace ListPages {

struct Request
{
    int page = 1;  // from 1
    int limit = 1; // held to 1..100
};

// The page and page size a list request asks for; nothing when either is not a number or
// the page is below 1.
std::optional<Request> requested(const QUrlQuery &query);
// A page of a list as the service words it: "total", "last_page", "current_page",
// "per_page" and "data".
QJsonObject page(const QJsonArray &data, qsizetype total, const Request &request);

} // namespace ListPages
