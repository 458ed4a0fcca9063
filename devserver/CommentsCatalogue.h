#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrlQuery>

#include <optional>

class DevServer;

// Comments and bullet comments of the demo titles, paged as the service pages them.
// Some titles have none of either, some only bullet comments; every third comment or so
// carries replies. Moments are counted back from now, so the ages read the same on
// every run.
namespace CommentsCatalogue {

// How many comments (not bullet comments) a title has, and how many bullet comments.
int commentCount(int titleId);
int danmuCount(int titleId);
// Everything the comments tab lists, both kinds: what the title's detail counts.
int listedCount(int titleId);

// The "data" of "/tvapi/MovieController/getCommentsV2": one page of the kind asked for,
// or nothing when "movie_id", "page", "limit" or "type" is not what the service takes.
std::optional<QJsonObject> commentsData(const QUrlQuery &query, qint64 now);

void install(DevServer &server);

} // namespace CommentsCatalogue
