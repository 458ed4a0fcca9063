#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <functional>
#include <optional>

class DevServer;

// The paging every list endpoint of the fake shares.
namespace DemoPage {

struct Asked
{
    int page = 1;
    int limit = 20;
};

// "page" (1 or more) and "limit" (held to 1..100) of a request; nothing when either is
// not a number.
std::optional<Asked> read(const QUrlQuery &query);

// {"list": {"total", "last_page", "current_page", "per_page", "data"}}: the asked page
// of total rows, row(i) making row i.
QJsonObject listPage(const Asked &asked, qsizetype total, const std::function<QJsonObject(qsizetype)> &row);

// Answers path with data(query): a parameter error (code 0) when it gives nothing, and
// every second page enciphered when the replies are mixed.
void handle(DevServer &server, const QString &path,
            std::function<std::optional<QJsonObject>(const QUrlQuery &query)> data);

} // namespace DemoPage
