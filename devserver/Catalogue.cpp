#include "Catalogue.h"

#include "DevServer.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QJsonObject appConfig()
{
    QJsonObject labels;
    auto label = [](const QString &name) {
        return QJsonObject{{QStringLiteral("src"), QStringLiteral("/static_/labels/%1_ug.svg").arg(name)},
                           {QStringLiteral("src_zh"), QStringLiteral("/static_/labels/%1_zh.svg").arg(name)}};
    };
    labels.insert(QStringLiteral("vip"), label(QStringLiteral("vip")));
    labels.insert(QStringLiteral("new"), label(QStringLiteral("new")));
    labels.insert(QStringLiteral("hot"), label(QStringLiteral("hot")));
    labels.insert(QStringLiteral("free"), label(QStringLiteral("free")));
    return QJsonObject{
        {QStringLiteral("V"), false},
        {QStringLiteral("config"),
         QJsonObject{{QStringLiteral("LABELS"), labels},
                     {QStringLiteral("service_phone"), QStringLiteral("400-000-0000")},
                     {QStringLiteral("share_text"), QStringLiteral("ئەڭ يېڭى فىلىم ۋە تىياتىرلار")}}},
    };
}

} // namespace

namespace Catalogue {

void install(DevServer &server)
{
    server.handle(QStringLiteral("/tvapi/Index/getAppConfig"),
                  [&server](const DevServer::Request &) { return server.ok(appConfig()); });
}

} // namespace Catalogue
