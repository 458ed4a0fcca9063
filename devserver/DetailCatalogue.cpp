/*
 * Serves a title's detail page and a collection's page, and keeps each signed-in user's favourites
 * and subscriptions. Detail and collection data are built from the demo catalogue plus the
 * caller's Marks, looked up by the request's token header. install registers those two read routes
 * and the two routes that change Marks. The Marks table hangs off the server as a named child
 * object, so marksTable returns the same table to every caller for one server. Collection
 * membership is computed once from catalogue order and drives both a collection's child list and a
 * member's parent_item.
 */
#include "DetailCatalogue.h"

#include "CommentsCatalogue.h"
#include "DemoTitles.h"
#include "DevServer.h"

#include <QHash>
#include <QJsonArray>
#include <memory>

namespace {

constexpr int kMembersPerCollection = 4;
constexpr int kRelatedCount = 8;

// Each collection holds the films that follow it in the catalogue, in that order.
const QHash<int, QList<int>> &collections()
{
    // Computed once: every toplam title takes up to four non-collection films found after it in
    // catalogue order, fewer or none near the end; titles of other kinds in between are skipped,
    // not counted.
    static const QHash<int, QList<int>> table = [] {
        QHash<int, QList<int>> out;
        const QList<DemoTitle> &all = DemoTitles::all();
        for (qsizetype i = 0; i < all.size(); ++i) {
            if (!all.at(i).toplam)
                continue;
            QList<int> members;
            for (qsizetype j = i + 1; j < all.size() && members.size() < kMembersPerCollection; ++j) {
                const DemoTitle &t = all.at(j);
                if (t.kind == DemoTitles::Film && !t.toplam)
                    members.append(t.id);
            }
            out.insert(all.at(i).id, members);
        }
        return out;
    }();
    return table;
}

// An empty label becomes JSON null instead of "".
QJsonValue labelOf(const DemoTitle &t)
{
    return t.label.isEmpty() ? QJsonValue() : QJsonValue(t.label);
}

// want_see_count is made up from id and index: title 1002, episode 1 gives (13026 + 7) % 500 = 33.
QJsonObject episode(const DemoTitle &t, int index)
{
    const bool members = DetailCatalogue::membersOnly(t, index);
    return QJsonObject{
        {QStringLiteral("et"), 0},
        {QStringLiteral("yugao"), 0},
        {QStringLiteral("require_vip"), members ? 1 : 0},
        {QStringLiteral("price"), QStringLiteral("0")},
        {QStringLiteral("want_see_count"), (t.id * 13 + index * 7) % 500},
        {QStringLiteral("vip_price"), QStringLiteral("0")},
        {QStringLiteral("st"), 0},
        {QStringLiteral("index"), index},
    };
}

// A related title names no label with null, as the service does.
QJsonObject related(const DemoTitle &t)
{
    QJsonObject entry = DemoTitles::listRecord(t);
    entry.insert(QStringLiteral("labels"), labelOf(t));
    return entry;
}

// Titles of the same kind that follow this one, wrapping round; films also suggest the
// first collection.
QJsonArray relatedOf(const DemoTitle &self)
{
    const QList<DemoTitle> same = DemoTitles::ofKind(self.kind);
    qsizetype at = 0;
    while (at < same.size() && same.at(at).id != self.id)
        ++at;
    QJsonArray out;
    // at ends at this title's place among its kind; starting k at 1 leaves it out, and the modulo
    // wraps, so the last title of a kind is followed by the first ones; collections are skipped,
    // leaving up to eight ordinary titles.
    for (qsizetype k = 1; k < same.size() && out.size() < kRelatedCount; ++k) {
        const DemoTitle &t = same.at((at + k) % same.size());
        if (!t.toplam)
            out.append(related(t));
    }
    if (self.kind == DemoTitles::Film) {
        for (const DemoTitle &t : DemoTitles::all()) {
            // Only the catalogue's first collection is offered; it goes into the third slot, or
            // the end when fewer than two were found, so a film's list can hold nine; that
            // collection does not suggest itself.
            if (t.toplam) {
                if (t.id != self.id)
                    out.insert(qMin<qsizetype>(2, out.size()), related(t));
                break;
            }
        }
    }
    return out;
}

QString description(const DemoTitle &t)
{
    return t.name + QStringLiteral(" — ") + DemoTitles::kindName(t.kind) +
           QStringLiteral(". بىر ئائىلىنىڭ ئۈچ ئەۋلاد ئادىمىنىڭ ھاياتى، ئۇلارنىڭ ئارزۇسى ۋە تاللىشى ھەققىدە "
                          "سۆزلەيدىغان بۇ ئەسەر تاماشىبىنلارنى يۇرتنىڭ گۈزەل مەنزىرىلىرى ئارقىلىق ئۆتمۈشكە "
                          "ئېلىپ بارىدۇ.");
}

// ok turns false when the parameter is missing or not a number, which the routes answer as not
// found.
int intParam(const DevServer::Request &request, const QString &name, bool *ok)
{
    return request.query.queryItemValue(name).toInt(ok);
}

// Holds the marks table as a child of the server it belongs to.
class MarksHolder : public QObject
{
public:
    using QObject::QObject;
    // Parented to the server, the holder and its table are deleted with it.
    QHash<QString, DetailCatalogue::Marks> table;
};

} // namespace

namespace DetailCatalogue {

// A series' episode 6 is for members while episodes 1..5 are not; a film depends only on its vip
// label, whatever the index.
bool membersOnly(const DemoTitle &t, int index)
{
    // A title free to play has none; otherwise, beyond the first five, a series' episodes
    // are for members; documentaries are free.
    if (t.freeToPlay)
        return false;
    return t.kind == DemoTitles::Film ? t.label == QLatin1String("vip")
                                      : index > 5 && t.kind != DemoTitles::Documentary;
}

QList<int> membersOf(int collectionId)
{
    // An id that is not a collection gives an empty list.
    return collections().value(collectionId);
}

int parentOf(int id)
{
    // Linear over the collections; 0 means no parent, which detailData's if treats as false.
    for (auto it = collections().cbegin(); it != collections().cend(); ++it) {
        if (it->contains(id))
            return it.key();
    }
    return 0;
}

std::optional<QJsonObject> detailData(int id, const Marks &marks)
{
    // Unknown ids give nothing, which install answers as not found.
    const DemoTitle *found = DemoTitles::byId(id);
    if (!found)
        return std::nullopt;
    const DemoTitle &t = *found;
    QJsonArray sets;
    // Only aired episodes are listed: set_list has curSet entries, indexed from 1, even when
    // maxSet is larger.
    for (int index = 1; index <= t.curSet; ++index)
        sets.append(episode(t, index));
    // Running time in minutes: films 95..134, others 25..54; title 1004 gives 95 + 4 = 99 minutes,
    // sent as 5940 seconds.
    const int minutes = t.kind == DemoTitles::Film ? 95 + id % 40 : 25 + id % 30;
    QJsonObject data{
        {QStringLiteral("music_list"), QJsonValue()},
        {QStringLiteral("commit"),
         QJsonObject{{QStringLiteral("enabled"), true},
                     {QStringLiteral("count"), CommentsCatalogue::listedCount(id)}}},
        {QStringLiteral("type"), t.kind},
        {QStringLiteral("id"), t.id},
        // The client's play gate: with V set anyone signed in plays the title, else only
        // members do and others are offered a membership.
        {QStringLiteral("V"), t.freeToPlay},
        {QStringLiteral("cur_set"), t.curSet},
        {QStringLiteral("share_url"), QString()},
        {QStringLiteral("recent_play"), QJsonValue()},
        {QStringLiteral("server_time"), 1714000000},
        {QStringLiteral("cat_infos"),
         QStringLiteral("%1 / %2").arg(DemoTitles::kindName(t.kind)).arg(t.year)},
        {QStringLiteral("play_time"), minutes * 60},
        {QStringLiteral("set_list"), sets},
        {QStringLiteral("v_pos"), DemoTitles::verticalPoster(t.id)},
        {QStringLiteral("buy_url"), QString()},
        {QStringLiteral("max_set"), t.maxSet},
        {QStringLiteral("related"), relatedOf(t)},
        {QStringLiteral("detail"), description(t)},
        {QStringLiteral("want_see_count"), (id * 31) % 900},
        {QStringLiteral("parent_item"), QJsonValue()},
        {QStringLiteral("score"), t.score},
        {QStringLiteral("is_subscribe"), marks.subscriptions.contains(t.id)},
        {QStringLiteral("is_collect"), marks.favourites.contains(favouriteKey(t.kind, t.id))},
        {QStringLiteral("is_yugao"), 0},
        {QStringLiteral("labels"), labelOf(t)},
        {QStringLiteral("collection_sort"), 0},
        {QStringLiteral("movie_rating"), QJsonValue()},
        {QStringLiteral("name"), t.name},
        {QStringLiteral("h_pos"), DemoTitles::landscapePoster(t.id)},
        {QStringLiteral("url_info"),
         QJsonArray{QJsonObject{{QStringLiteral("is_buy"), false},
                                {QStringLiteral("is_default"), 1},
                                {QStringLiteral("require_vip"), 0},
                                {QStringLiteral("price"), QStringLiteral("0")},
                                {QStringLiteral("source_duration"), minutes * 60},
                                {QStringLiteral("vip_price"), QStringLiteral("0")},
                                {QStringLiteral("quality"), QStringLiteral("1080P")},
                                {QStringLiteral("name"), QStringLiteral("ئالىي سۈپەت")}}}},
        {QStringLiteral("share_img"), QString()},
    };
    // Only the title named by kResumeTitle carries a resume point; every other one keeps
    // recent_play null.
    if (id == kResumeTitle) {
        data.insert(QStringLiteral("recent_play"),
                    QJsonObject{{QStringLiteral("cur_sec"), kResumeSecond},
                                {QStringLiteral("set_index"), kResumeEpisode}});
    }
    // A collection member points back at its collection and gets its 1-based place there as
    // collection_sort.
    if (const int parent = parentOf(id)) {
        data.insert(QStringLiteral("parent_item"),
                    QJsonObject{{QStringLiteral("id"), parent},
                                {QStringLiteral("banner"), DemoTitles::banner(parent)}});
        data.insert(QStringLiteral("collection_sort"), int(membersOf(parent).indexOf(id)) + 1);
    }
    return data;
}

std::optional<QJsonObject> collectionData(int id, const Marks &marks)
{
    const DemoTitle *found = DemoTitles::byId(id);
    // Only collection titles have this page; ordinary and unknown ids give nothing.
    if (!found || !found->toplam)
        return std::nullopt;
    const DemoTitle &c = *found;
    const QList<int> members = membersOf(id);
    QJsonArray child;
    for (qsizetype k = 0; k < members.size(); ++k) {
        // Members come from the catalogue itself, so byId finds each one.
        const DemoTitle *t = DemoTitles::byId(members.at(k));
        QJsonObject member = DemoTitles::listRecord(*t);
        // Members' badges use the Uyghur variant; a member without a label gets an empty string.
        member.insert(QStringLiteral("label_img"),
                      t->label.isEmpty() ? QString() : DemoTitles::labelBadge(t->label, false));
        member.insert(QStringLiteral("collection_sort"), int(k) + 1);
        child.append(member);
    }
    // A collection's episode counts are its member count, so a collection with no members shows 0.
    const QJsonObject info{
        {QStringLiteral("detail"), description(c)},
        {QStringLiteral("h_pos"), DemoTitles::landscapePoster(c.id)},
        {QStringLiteral("id"), c.id},
        {QStringLiteral("is_collect"), marks.favourites.contains(favouriteKey(c.kind, c.id))},
        {QStringLiteral("text_png"), QString()},
        {QStringLiteral("parent"), 0},
        {QStringLiteral("v_pos"), DemoTitles::verticalPoster(c.id)},
        {QStringLiteral("type"), c.kind},
        {QStringLiteral("max_set"), int(members.size())},
        {QStringLiteral("cur_set"), int(members.size())},
        {QStringLiteral("share_img"), QJsonValue()},
        {QStringLiteral("is_toplam"), 1},
        {QStringLiteral("score"), c.score},
        {QStringLiteral("name"), c.name},
    };
    return QJsonObject{{QStringLiteral("info"), info}, {QStringLiteral("child"), child}};
}

QString favouriteKey(qint64 type, qint64 id)
{
    // Type 4 and id 1003 give "4:1003"; the same id under another type makes a distinct key.
    return QStringLiteral("%1:%2").arg(type).arg(id);
}

QHash<QString, Marks> &marksTable(DevServer &server)
{
    const QString name = QStringLiteral("DetailCatalogue.marks");
    // Only a direct child with this object name counts: the first call for a server creates it and
    // later calls find it, so every route of one server shares one table.
    auto *holder = server.findChild<MarksHolder *>(name, Qt::FindDirectChildrenOnly);
    if (!holder) {
        holder = new MarksHolder(&server);
        holder->setObjectName(name);
    }
    return holder->table;
}

void install(DevServer &server)
{
    // Marks by sign-in token; only signed-in users have any.
    QHash<QString, Marks> *marks = &marksTable(server);
    // A token with no entry yields default Marks from value(), so is_collect and is_subscribe read
    // false.
    const auto tokenOf = [](const DevServer::Request &request) {
        return QString::fromUtf8(request.header("token"));
    };
    const auto notFound = [&server] {
        return server.reply(QJsonValue(), false, 0, QStringLiteral("مەزمۇن تېپىلمىدى"));
    };

    // A title's page by its "id", with the asking user's marks.
    const auto serveById = [&server, marks, tokenOf, notFound](const QString &path, auto dataOf) {
        // Both read routes share this: an id that is missing, not a number, or rejected by dataOf
        // is answered as not found; marks are only read here, never created.
        server.handle(path, [&server, marks, tokenOf, notFound, dataOf](const DevServer::Request &r) {
            bool ok = false;
            const int id = intParam(r, QStringLiteral("id"), &ok);
            const auto data = ok ? dataOf(id, marks->value(tokenOf(r))) : std::nullopt;
            return data ? server.reply(*data, false) : notFound();
        });
    };
    serveById(QStringLiteral("/tvapi/MovieController/getDetailV4"), &detailData);
    serveById(QStringLiteral("/tvapi/MovieController/getCollection"), &collectionData);

    // A stale or missing token is answered as the service does: code 401 signs out.
    const auto signedOut = [&server] {
        return server.reply(QJsonValue(), false, 401, QStringLiteral("كىرىش ۋاقتى ئۆتتى، قايتا كىرىڭ"));
    };
    server.handle(QStringLiteral("/tvapi/UserMovieControl/addFavoriteList"),
                  [&server, marks, tokenOf, signedOut, notFound](const DevServer::Request &r) {
                      const QString token = tokenOf(r);
                      // An unknown token is signed out before any parameter is looked at.
                      if (!server.user(token))
                          return signedOut();
                      bool idOk = false;
                      bool typeOk = false;
                      const int id = intParam(r, QStringLiteral("content_id"), &idOk);
                      const int type = intParam(r, QStringLiteral("type"), &typeOk);
                      // type picks which table validates the id: kStudioFavourite checks studios,
                      // any other type checks titles.
                      const bool known = type == kStudioFavourite ? DemoTitles::studioById(id) != nullptr
                                                                  : DemoTitles::byId(id) != nullptr;
                      if (!idOk || !typeOk || !known)
                          return notFound();
                      // The user's entry is created only after every check passes.
                      Marks &mine = (*marks)[token];
                      const QString key = favouriteKey(type, id);
                      // The route toggles: the same request adds a missing favourite and removes a
                      // present one, and the reply's is_collect says which happened.
                      const bool collected = !mine.favourites.contains(key);
                      if (collected)
                          mine.favourites.insert(key);
                      else
                          mine.favourites.remove(key);
                      // Titles, not studios, make the favourites list; a new one goes first.
                      if (type != kStudioFavourite) {
                          // removeAll then prepend keeps one copy of the id, moved to the front
                          // when collected.
                          mine.favouriteList.removeAll(id);
                          if (collected)
                              mine.favouriteList.prepend(id);
                      }
                      return server.reply(QJsonObject{{QStringLiteral("is_collect"), collected}}, false);
                  });
    server.handle(QStringLiteral("/tvapi/UserMovieControl/subscribe"),
                  [&server, marks, tokenOf, signedOut, notFound](const DevServer::Request &r) {
                      const QString token = tokenOf(r);
                      if (!server.user(token))
                          return signedOut();
                      bool idOk = false;
                      const int id = intParam(r, QStringLiteral("movie_id"), &idOk);
                      const QString kind = r.query.queryItemValue(QStringLiteral("type"));
                      // subscribe_type=2 names a studio; without it, a title.
                      const bool studio = r.query.queryItemValue(QStringLiteral("subscribe_type")) ==
                                          QLatin1String("2");
                      const bool known = studio ? DemoTitles::studioById(id) != nullptr
                                                : DemoTitles::byId(id) != nullptr;
                      // Unlike favourites, subscribing is explicit: type must be add or remove,
                      // and repeating either leaves the set unchanged.
                      if (!idOk || !known || (kind != QLatin1String("add") && kind != QLatin1String("remove")))
                          return notFound();
                      Marks &mine = (*marks)[token];
                      // Studios and titles keep separate sets, so the same number can be
                      // subscribed as both.
                      QSet<qint64> &subscriptions = studio ? mine.studioSubscriptions : mine.subscriptions;
                      if (kind == QLatin1String("add"))
                          subscriptions.insert(id);
                      else
                          subscriptions.remove(id);
                      return server.reply(
                          QJsonObject{{QStringLiteral("is_subscribe"), kind == QLatin1String("add")}}, false);
                  });
}

} // namespace DetailCatalogue
