#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrlQuery>

#include <optional>

class DevServer;
struct DemoTitle;

// The signed-in user's lists (watch history and favourites) and account deletion.
namespace UserCatalogue {

// The titles a user's history ("recent") or favourites ("collect") hold before anything
// is played or marked, newest first: the member has history and favourites of every type,
// the guest a short history and no favourites, anyone else nothing.
QList<DemoTitle> listOf(const QString &token, const QString &kind);
// The same lists as the server keeps them for a token: what they started with, with the
// titles marked as favourites since and those played since in front.
QList<DemoTitle> listOf(DevServer &server, const QString &token, const QString &kind);

// A signed-in user was given a title's play address: the title goes to the front of the
// history.
void recordPlay(DevServer &server, const QString &token, int titleId);

// The "data" of a list page for a query with "limit", "page" and "type" (-1 for every
// type); nothing when "limit" or "page" is not a positive number.
std::optional<QJsonObject> pageOf(const QList<DemoTitle> &titles, const QUrlQuery &query);

void install(DevServer &server);

} // namespace UserCatalogue
