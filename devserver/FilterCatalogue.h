#pragma once

#include <QJsonObject>
#include <QUrlQuery>

#include <optional>

class DevServer;

// The filter page's categories, tag rows and paged results.
namespace FilterCatalogue {

// The "data" of "/tvapi/MovieController/getFIlterData".
QJsonObject filterData();
// The "data" of "/tvapi/MovieController/filterMovie": {"list": a page of titles}, or
// nothing when "page" or "limit" is not a number.
std::optional<QJsonObject> filterMovieData(const QUrlQuery &query);

void install(DevServer &server);

} // namespace FilterCatalogue
