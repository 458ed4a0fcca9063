#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <optional>

class DevServer;

// The search page's suggestion sections and its paged results, matched on the Uyghur
// name or on the Latin initials of its words.
namespace SearchCatalogue {

// The "data" of "/tvapi/Index/searchInfo": {"data": the sections}.
QJsonObject searchInfoData();
// The "data" of "/tvapi/Index/searchV2" for a query; nothing when "page" or "limit" is not
// a number.
std::optional<QJsonObject> searchData(const QUrlQuery &query);
// The Latin initials of a Uyghur name's words, lower case ("قەشقەر كېچىلىرى": "qk").
QString initials(const QString &name);

void install(DevServer &server);

} // namespace SearchCatalogue
