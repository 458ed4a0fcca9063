#include "StandInPlayerPage.h"

#include "DevServer.h"

#include <QFile>

namespace StandInPlayerPage {

QByteArray html()
{
    QFile file(QStringLiteral(":/devserver/standin/volcPlay.html"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void install(DevServer &server)
{
    server.handle(QStringLiteral("/static_/html/volcPlay.html"), [](const DevServer::Request &) {
        DevServer::Answer answer;
        answer.body = html();
        answer.contentType = "text/html; charset=utf-8";
        answer.headers = {{"Cache-Control", "no-store"}};
        return answer;
    });
}

} // namespace StandInPlayerPage
