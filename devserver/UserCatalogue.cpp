#include "UserCatalogue.h"

#include "Catalogue.h"
#include "DemoTitles.h"
#include "DetailCatalogue.h"
#include "DevServer.h"
#include "ListPages.h"

#include <QJsonArray>

namespace {

const QString kStaleToken = QStringLiteral("كىرىش ۋاقتى ئۆتتى، قايتا كىرىڭ");

QJsonObject listItem(const DemoTitle &t, int position)
{
    // "id" is the list entry's own number; "movie_id" is the title that opens.
    return QJsonObject{
        {QStringLiteral("h_pos"), DemoTitles::landscapePoster(t.id)},
        {QStringLiteral("id"), 70000 + position},
        {QStringLiteral("score"), t.score},
        {QStringLiteral("movie_id"), t.id},
        {QStringLiteral("is_toplam"), t.toplam ? 1 : 0},
        {QStringLiteral("name"), t.name},
        {QStringLiteral("labels"), t.label},
    };
}

int positiveNumber(const QUrlQuery &query, const QString &key)
{
    bool ok = false;
    const int value = query.queryItemValue(key).toInt(&ok);
    return ok && value > 0 ? value : 0;
}

} // namespace

namespace UserCatalogue {

QList<DemoTitle> listOf(const QString &token, const QString &kind)
{
    const QList<DemoTitle> &all = DemoTitles::all();
    QList<DemoTitle> out;
    if (token == Catalogue::kMemberToken) {
        // History: every title, newest watched first; favourites: every third one.
        for (qsizetype i = all.size() - 1; i >= 0; --i) {
            if (kind == QLatin1String("recent") || i % 3 == 0)
                out.append(all.at(i));
        }
    } else if (token == Catalogue::kGuestToken && kind == QLatin1String("recent")) {
        out = all.mid(0, 7);
    }
    return out;
}

QList<DemoTitle> listOf(DevServer &server, const QString &token, const QString &kind)
{
    const DetailCatalogue::Marks marks = DetailCatalogue::marksTable(server).value(token);
    const QList<int> &ids = kind == QLatin1String("recent") ? marks.history : marks.favouriteList;
    QList<DemoTitle> out;
    for (int id : ids) {
        if (const DemoTitle *t = DemoTitles::byId(id))
            out.append(*t);
    }
    return out;
}

void recordPlay(DevServer &server, const QString &token, int titleId)
{
    if (!server.user(token) || !DemoTitles::byId(titleId))
        return;
    QList<int> &history = DetailCatalogue::marksTable(server)[token].history;
    history.removeAll(titleId);
    history.prepend(titleId);
}

std::optional<QJsonObject> pageOf(const QList<DemoTitle> &titles, const QUrlQuery &query)
{
    const int limit = positiveNumber(query, QStringLiteral("limit"));
    const int page = positiveNumber(query, QStringLiteral("page"));
    if (limit == 0 || page == 0)
        return std::nullopt;
    bool typed = false;
    const int type = query.queryItemValue(QStringLiteral("type")).toInt(&typed);
    QList<DemoTitle> chosen;
    for (const DemoTitle &t : titles) {
        if (!typed || type == -1 || t.kind == type)
            chosen.append(t);
    }
    // Any positive page size, unlike the catalogue lists, which hold it to 100.
    const ListPages::Request asked{page, limit};
    const QJsonArray data =
        ListPages::slice(asked, chosen.size(), [&chosen](qsizetype i) { return listItem(chosen.at(i), int(i)); });
    return ListPages::page(data, chosen.size(), asked);
}

void install(DevServer &server)
{
    // The catalogue's users start with their lists, kept with the favourite and subscribe
    // marks from then on. The titles the member starts with as favourites are not marked
    // on their pages (tests read those pages unmarked); marking one moves it to the front.
    for (const QString &token : {Catalogue::kMemberToken, Catalogue::kGuestToken}) {
        DetailCatalogue::Marks &marks = DetailCatalogue::marksTable(server)[token];
        for (const DemoTitle &t : listOf(token, QStringLiteral("collect")))
            marks.favouriteList.append(t.id);
        for (const DemoTitle &t : listOf(token, QStringLiteral("recent")))
            marks.history.append(t.id);
    }

    const auto listRoute = [&server](const QString &kind) {
        return [&server, kind](const DevServer::Request &request) {
            const QString token = QString::fromUtf8(request.header("token"));
            if (!server.user(token))
                return server.reply(QJsonValue(), false, 401, kStaleToken);
            const auto page = pageOf(listOf(server, token, kind), request.query);
            if (!page)
                return server.reply(QJsonValue(), false, 0, QStringLiteral("bad page"));
            return server.reply(*page, false);
        };
    };
    server.handle(QStringLiteral("/tvapi/UserMovieControl/recentListMoreV2"), listRoute(QStringLiteral("recent")));
    server.handle(QStringLiteral("/tvapi/UserMovieControl/getFavoriteListMoreV2"),
                  listRoute(QStringLiteral("collect")));

    // Deleting the account forgets its token: later calls with it get the stale-token answer.
    server.handle(QStringLiteral("/api/UserCenter/deleteAccount"), [&server](const DevServer::Request &request) {
        const QString token = QString::fromUtf8(request.header("token"));
        if (!server.user(token))
            return server.reply(QJsonValue(), false, 401, kStaleToken);
        server.removeUser(token);
        return server.reply(QJsonValue(), false, 1, QStringLiteral("ok"));
    });
}

} // namespace UserCatalogue
