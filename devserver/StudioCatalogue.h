#pragma once

#include <QJsonObject>
#include <QList>
#include <QUrlQuery>

#include <optional>

class DevServer;
struct DemoTitle;

// The studio pages: each studio's banner, colours and tabs, with the signed-in user's
// favourite and subscription marks, and the further pages of a tab's titles.
namespace StudioCatalogue {

// Titles per page, as the detail reply embeds them and as pages are asked for.
inline constexpr int kPerPage = 20;

// The titles of a studio's tab (type 0: all of them) in their order.
QList<DemoTitle> tabTitles(int studioId, int type);
// The "data" of "/tvapi/Studios/getDetail"; nothing for an unknown studio.
std::optional<QJsonObject> detailData(int studioId, bool collected, bool subscribed);
// The "data" of "/tvapi/Studios/getMovies"; nothing for an unknown studio or a bad number.
std::optional<QJsonObject> moviesData(const QUrlQuery &query);

void install(DevServer &server);

} // namespace StudioCatalogue
