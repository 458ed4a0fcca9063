#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <optional>

class DevServer;

// The ranking lists: titles of a day, the recommended titles and the rankings of a
// period, each narrowed by content type and paged.
namespace RankCatalogue {

// The "data" of a ranking path ("getMovieByDay", "getRecommend" or "getRanked"):
// {"list": a page of rank rows}, or nothing when "page" or "limit" is not a number.
std::optional<QJsonObject> rankData(const QString &path, const QUrlQuery &query);

void install(DevServer &server);

} // namespace RankCatalogue
