#pragma once

#include <QJsonObject>
#include <QUrlQuery>
#include <optional>

class DevServer;
class PlayService;

// The play-address endpoints: an episode's qualities ("/tvapi/MovieController/
// getUrlInfoV2") and its play address ("/api/MovieController/getUrlV2"), which only
// answers a key token that checks out. Every title plays a stand-in clip of the
// service's media length; one title comes as a play-auth token.
namespace PlayAddressCatalogue {

// The qualities every demo episode offers, best first.
inline constexpr const char *kQualities[] = {"4K", "1080P", "720P"};

// The "data" of the qualities reply, or nothing for an unknown title or episode.
std::optional<QJsonObject> urlInfoData(const QUrlQuery &query, int mediaSeconds);

void install(DevServer &server, PlayService &service);

} // namespace PlayAddressCatalogue
