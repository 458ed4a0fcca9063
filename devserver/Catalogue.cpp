/*
 * Registers every path the demo service answers on a DevServer: the app config and the user
 * refresh here, then each catalogue module's own handlers, and last two prefix handlers that draw
 * images. Handlers capture the server by reference, so the server must outlive them. Both image
 * prefixes share one DemoImages, and with it one render cache.
 */
#include "Catalogue.h"

#include "CommentsCatalogue.h"
#include "DemoImages.h"
#include "DemoTitles.h"
#include "DetailCatalogue.h"
#include "DevServer.h"
#include "FilterCatalogue.h"
#include "HomeFeed.h"
#include "PlayService.h"
#include "VipCatalogue.h"
#include "SearchCatalogue.h"
#include "StudioCatalogue.h"
#include "LoginCatalogue.h"
#include "UserCatalogue.h"
#include "RankCatalogue.h"

#include <QJsonArray>
#include <QJsonObject>
#include <memory>

namespace {

// The labels map has one entry for each of the five badge keys, the same keys as the badge table
// in DemoImages. Each entry gives the badge address for both languages; the second argument of
// labelBadge picks the src_zh one.
QJsonObject appConfig()
{
    QJsonObject labels;
    for (const char *key : {"vip", "new", "hot", "free", "toplam"}) {
        const QString name = QString::fromLatin1(key);
        labels.insert(name, QJsonObject{{QStringLiteral("src"), DemoTitles::labelBadge(name, false)},
                                        {QStringLiteral("src_zh"), DemoTitles::labelBadge(name, true)}});
    }
    return QJsonObject{
        {QStringLiteral("V"), false},
        {QStringLiteral("config"),
         QJsonObject{{QStringLiteral("LABELS"), labels},
                     {QStringLiteral("service_phone"), QStringLiteral("400-000-0000")},
                     {QStringLiteral("share_text"), QStringLiteral("ئەڭ يېڭى فىلىم ۋە تىياتىرلار")}}},
    };
}

void installUsers(DevServer &server)
{
    // Each token maps to the record refreshInfo sends back. That record's own token field holds
    // the same constant, so a refreshing client gets back the token it signed in with.
    server.setUser(Catalogue::kMemberToken, Catalogue::memberUser());
    server.setUser(Catalogue::kGuestToken, Catalogue::guestUser());

    server.handle(QStringLiteral("/tvapi/UserController/refreshInfo"),
                  [&server](const DevServer::Request &request) {
                      // The token is read from the request header, not the query. The reply
                      // depends only on whether server.user finds a record for it.
                      const auto user = server.user(QString::fromUtf8(request.header("token")));
                      if (!user) {
                          // What the service says for a stale token; code 401 signs a GET out.
                          return server.reply(QJsonValue(), false, 401,
                                              QStringLiteral("كىرىش ۋاقتى ئۆتتى، قايتا كىرىڭ"));
                      }
                      return server.reply(*user, true);
                  });
}

} // namespace

namespace Catalogue {

// The avatar path falls under the /cdn/ prefix that install hands to DemoImages, which draws a
// round avatar for any numeric id.
QJsonObject memberUser()
{
    return QJsonObject{
        {QStringLiteral("isVip"), true},
        {QStringLiteral("sex"), 1},
        {QStringLiteral("id"), 880012},
        {QStringLiteral("mobile"), QStringLiteral("139****2468")},
        {QStringLiteral("token"), kMemberToken},
        {QStringLiteral("vip_day"), 128},
        {QStringLiteral("name"), QStringLiteral("ئالىمجان تۇرسۇن")},
        {QStringLiteral("rule"), 0},
        {QStringLiteral("avatar"), QStringLiteral("/cdn/avatar/880012.png")},
        {QStringLiteral("phone"), QStringLiteral("13900002468")},
    };
}

// Differs from the member mainly in isVip being false and vip_day being null rather than a day
// count.
QJsonObject guestUser()
{
    return QJsonObject{
        {QStringLiteral("isVip"), false},
        {QStringLiteral("sex"), 2},
        {QStringLiteral("id"), 880347},
        {QStringLiteral("mobile"), QStringLiteral("138****5521")},
        {QStringLiteral("token"), kGuestToken},
        {QStringLiteral("vip_day"), QJsonValue()},
        {QStringLiteral("name"), QStringLiteral("مەرھابا ئابلىز")},
        {QStringLiteral("rule"), 0},
        {QStringLiteral("avatar"), QStringLiteral("/cdn/avatar/880347.png")},
        {QStringLiteral("phone"), QStringLiteral("13800005521")},
    };
}

void install(DevServer &server)
{
    server.handle(QStringLiteral("/tvapi/Index/getAppConfig"),
                  [&server](const DevServer::Request &) { return server.ok(appConfig()); });
    installUsers(server);
    HomeFeed::install(server);
    FilterCatalogue::install(server);
    CommentsCatalogue::install(server);
    DetailCatalogue::install(server);
    PlayService::install(server);
    VipCatalogue::install(server);
    SearchCatalogue::install(server);
    StudioCatalogue::install(server);
    LoginCatalogue::install(server);
    UserCatalogue::install(server);
    RankCatalogue::install(server);

    // The shared_ptr is captured by value in one handler, and that handler is copied to both
    // prefixes. So /movie/ and /cdn/ render into one cache, which lives as long as either
    // registration does.
    auto images = std::make_shared<DemoImages>();
    const DevServer::Handler serveImage = [images](const DevServer::Request &request) {
        return images->answer(request);
    };
    server.handlePrefix(QStringLiteral("/movie/"), serveImage);
    server.handlePrefix(QStringLiteral("/cdn/"), serveImage);
}

} // namespace Catalogue
