#pragma once

#include <QJsonObject>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

class DevServer;
struct DemoTitle;

// A title's detail page: its details, a collection's members, and the signed-in user's
// favourites and subscriptions, for every title of the demo catalogue.
namespace DetailCatalogue {

// A series with a last play to resume: episode 25 at 600 s.
inline constexpr int kResumeTitle = 1002;
inline constexpr int kResumeEpisode = 25;
inline constexpr int kResumeSecond = 600;
// A series still coming out, so it can be subscribed to.
inline constexpr int kComingOut = 1043;

// What one signed-in user has marked; keys are "<type>:<id>" for favourites and the
// title id for subscriptions. The favourites list and the watch history hold title ids,
// newest first.
struct Marks
{
    QSet<QString> favourites;
    QSet<qint64> subscriptions;
    QSet<qint64> studioSubscriptions; // studio ids
    QList<int> favouriteList;
    QList<int> history;
};

// Whether an episode of a title (its index; a film's only one) is for members only.
bool membersOnly(const DemoTitle &t, int index);

// The "data" of "/tvapi/MovieController/getDetailV4"; nothing for an unknown id.
std::optional<QJsonObject> detailData(int id, const Marks &marks);
// The "data" of "/tvapi/MovieController/getCollection"; nothing for an id that is not a
// collection.
std::optional<QJsonObject> collectionData(int id, const Marks &marks);
// The members of a collection, in their part order; empty for any other title.
QList<int> membersOf(int collectionId);
// The collection a title belongs to, or 0.
int parentOf(int id);

// The favourite type of a studio ("addFavoriteList" with type=20).
inline constexpr int kStudioFavourite = 20;
// The favourites key of a title (its type) or a studio (kStudioFavourite).
QString favouriteKey(qint64 type, qint64 id);
// Every signed-in user's marks by token, kept with the server: the detail and studio
// pages of one fake service see the same marks.
QHash<QString, Marks> &marksTable(DevServer &server);

void install(DevServer &server);

} // namespace DetailCatalogue
