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

// The titles of a user's history ("recent") or favourites ("collect"), newest first:
// the member has history and favourites of every type, the guest a short history and no
// favourites, anyone else nothing.
QList<DemoTitle> listOf(const QString &token, const QString &kind);

// The "data" of a list page for a query with "limit", "page" and "type" (-1 for every
// type); nothing when "limit" or "page" is not a positive number.
std::optional<QJsonObject> pageOf(const QList<DemoTitle> &titles, const QUrlQuery &query);

void install(DevServer &server);

} // namespace UserCatalogue
