/*
 * Serves the fake service's two play-address routes. Both read an episode from the query through
 * episodeOf, which needs a known demo title and an episode index from 1 to its current set count.
 * urlInfoData lists the three qualities and marks the asked or default one. playAddress first
 * checks the request's key token with the service's key and alphabet, then records the play for
 * the token holder. For one title it answers a play-auth token; for the rest, a media URL plus the
 * qualities the caller's membership allows.
 */
#include "PlayAddressCatalogue.h"

#include "DemoTitles.h"
#include "DetailCatalogue.h"
#include "DevServer.h"
#include "KeyTokenCheck.h"
#include "PlayService.h"
#include "UserCatalogue.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <iterator>

namespace {

// Display names for kQualities, matched by position.
const char *const kQualityNames[] = {"ئەڭ سۈزۈك", "يۇقىرى سۈزۈك", "سۈزۈك"};

struct Episode
{
    const DemoTitle *title = nullptr;
    int index = 0;
};

std::optional<Episode> episodeOf(const QUrlQuery &query, const QString &idKey, const QString &setKey)
{
    bool idOk = false;
    bool setOk = false;
    const int id = query.queryItemValue(idKey).toInt(&idOk);
    const int index = query.queryItemValue(setKey).toInt(&setOk);
    const DemoTitle *title = idOk ? DemoTitles::byId(id) : nullptr;
    // A title whose curSet is 0 or less still has episode 1.
    if (!title || !setOk || index < 1 || index > qMax(1, title->curSet))
        return std::nullopt;
    return Episode{title, index};
}

QJsonObject quality(int at, int mediaSeconds)
{
    // Only the best quality (index 0) needs membership. The middle one (index 1) is the default
    // for watching and projection.
    return QJsonObject{
        {QStringLiteral("et"), 0},
        {QStringLiteral("quality"), QString::fromLatin1(PlayAddressCatalogue::kQualities[at])},
        {QStringLiteral("source_duration"), mediaSeconds},
        {QStringLiteral("st"), 0},
        {QStringLiteral("price"), QStringLiteral("0")},
        {QStringLiteral("vip_price"), QStringLiteral("0")},
        {QStringLiteral("is_buy"), false},
        {QStringLiteral("require_vip"), at == 0 ? 1 : 0},
        {QStringLiteral("projection_default"), at == 1 ? 1 : 0},
        {QStringLiteral("is_default"), at == 1 ? 1 : 0},
        {QStringLiteral("watch_default"), at == 1 ? 1 : 0},
        {QStringLiteral("name"), QString::fromUtf8(kQualityNames[at])},
        {QStringLiteral("codec"), QStringLiteral("h264")},
    };
}

bool isMember(DevServer &server, const DevServer::Request &request)
{
    // A missing or unknown token header counts as not a member.
    const auto user = server.user(QString::fromUtf8(request.header("token")));
    return user && user->value(QStringLiteral("isVip")).toBool();
}

DevServer::Answer playAddress(DevServer &server, PlayService &service, const DevServer::Request &request)
{
    const std::optional<Episode> episode =
        episodeOf(request.query, QStringLiteral("movie_id"), QStringLiteral("set_index"));
    if (!episode)
        return server.reply(QJsonValue(), false, 0, QStringLiteral("not found"));
    // The query is read fully decoded: a "+" of the token is a plus, not a blank.
    const QString key = request.query.queryItemValue(QStringLiteral("key"), QUrl::FullyDecoded);
    // The token must name this title in "mid" and carry the fixed appId. Any failure, including a
    // bad digest, is answered with code 403.
    const auto token = KeyTokenCheck(service.keyTokenKey(), service.keyTokenAlphabet()).check(key);
    if (!token || token->value(QStringLiteral("mid")).toInteger() != episode->title->id ||
        token->value(QStringLiteral("appId")).toString() != QLatin1String("8666"))
        return server.reply(QJsonValue(), false, 403, QStringLiteral("key error"));

    const int id = episode->title->id;
    const int seconds = service.mediaSeconds();
    // The play is recorded before the reply type is chosen, so the play-auth title counts too.
    UserCatalogue::recordPlay(server, QString::fromUtf8(request.header("token")), id);
    // The play-auth title answers type 2. Its PlayAuthToken is the Base64 of compact JSON holding
    // the title id, episode and media seconds. Its keyToken is plain "kt-<id>-<episode>".
    if (id == PlayService::kPlayAuthTitle) {
        const QJsonObject clip{{QStringLiteral("mid"), id},
                               {QStringLiteral("set"), episode->index},
                               {QStringLiteral("seconds"), seconds}};
        return server.reply(
            QJsonObject{{QStringLiteral("type"), 2},
                        {QStringLiteral("PlayAuthToken"),
                         QString::fromLatin1(QJsonDocument(clip).toJson(QJsonDocument::Compact).toBase64())},
                        {QStringLiteral("keyToken"), QStringLiteral("kt-%1-%2").arg(id).arg(episode->index)}},
            false);
    }
    // The asked quality is lowercased and not checked against the offered list. An empty one
    // becomes "1080p".
    const QString quality = request.query.queryItemValue(QStringLiteral("quality")).toLower();
    const QString url = QStringLiteral("%1/static_/media/%2-%3.mp4?seconds=%4&quality=%5")
                            .arg(server.baseUrl())
                            .arg(id)
                            .arg(episode->index)
                            .arg(seconds)
                            .arg(quality.isEmpty() ? QStringLiteral("1080p") : quality);
    // Members may have the best quality; everyone else the two below it.
    QJsonArray allowed;
    // Members start at index 0 and others at 1. A member gets ["4k","1080p","720p"]; anyone else
    // gets ["1080p","720p"].
    for (qsizetype at = isMember(server, request) ? 0 : 1; at < qsizetype(std::size(PlayAddressCatalogue::kQualities)); ++at)
        allowed.append(QString::fromLatin1(PlayAddressCatalogue::kQualities[at]).toLower());
    return server.reply(QJsonObject{{QStringLiteral("type"), 1},
                                    {QStringLiteral("url"), url},
                                    {QStringLiteral("can_play_quality"), allowed}},
                        false);
}

} // namespace

namespace PlayAddressCatalogue {

std::optional<QJsonObject> urlInfoData(const QUrlQuery &query, int mediaSeconds)
{
    const std::optional<Episode> episode = episodeOf(query, QStringLiteral("id"), QStringLiteral("set_id"));
    if (!episode)
        return std::nullopt;
    const QString asked = query.queryItemValue(QStringLiteral("quality"));
    QJsonArray list;
    // The middle quality is current unless the query names one, matched case-insensitively. E.g.
    // quality=4k makes current_index 0, and an unknown name keeps 1.
    int current = 1;
    for (int at = 0; at < int(std::size(kQualities)); ++at) {
        list.append(quality(at, mediaSeconds));
        if (asked.compare(QLatin1String(kQualities[at]), Qt::CaseInsensitive) == 0)
            current = at;
    }
    // source_type is 2 for the play-auth title and 1 for every other title, the same split as
    // playAddress's reply type.
    QJsonObject data{{QStringLiteral("current_index"), current},
                     {QStringLiteral("url_info"), list},
                     {QStringLiteral("current"), list.at(current)},
                     {QStringLiteral("source_type"), episode->title->id == PlayService::kPlayAuthTitle ? 2 : 1}};
    // Members-only episodes say so; free ones leave the app-wide flag alone.
    if (DetailCatalogue::membersOnly(*episode->title, episode->index))
        data.insert(QStringLiteral("V"), false);
    return data;
}

void install(DevServer &server, PlayService &service)
{
    // Both routes reply with the second flag false, unlike the list routes in ListPages.
    server.handle(QStringLiteral("/tvapi/MovieController/getUrlInfoV2"),
                  [&server, &service](const DevServer::Request &request) {
                      const auto data = urlInfoData(request.query, service.mediaSeconds());
                      if (!data)
                          return server.reply(QJsonValue(), false, 0, QStringLiteral("not found"));
                      return server.reply(*data, false);
                  });
    server.handle(QStringLiteral("/api/MovieController/getUrlV2"),
                  [&server, &service](const DevServer::Request &request) {
                      return playAddress(server, service, request);
                  });
}

} // namespace PlayAddressCatalogue
