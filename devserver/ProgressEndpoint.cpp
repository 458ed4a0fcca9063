#include "ProgressEndpoint.h"

#include "DevServer.h"
#include "PlayService.h"
#include "SignedForm.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

DevServer::Answer json(const QJsonObject &object)
{
    DevServer::Answer answer;
    answer.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return answer;
}

DevServer::Answer refused(const QString &why)
{
    return json(QJsonObject{{QStringLiteral("code"), 0}, {QStringLiteral("msg"), why}});
}

} // namespace

namespace ProgressEndpoint {

void install(DevServer &server, PlayService &service)
{
    server.handle(QStringLiteral("/api/v1/playing/"), [&service](const DevServer::Request &request) {
        if (request.method != "POST")
            return refused(QStringLiteral("method"));
        SignedForm::Entries form = request.form();
        const QString sign = form.take(QStringLiteral("sign"));
        if (form.value(QStringLiteral("appId")) != QLatin1String("65010405") ||
            !SignedForm::signatureHolds(form, sign, QStringLiteral("&secret="), service.progressSecret()))
            return refused(QStringLiteral("sign error"));
        form.insert(QStringLiteral("sign"), sign);
        service.recordReport(form);
        QJsonObject reply{{QStringLiteral("code"), 1}};
        if (!service.interval().isUndefined())
            reply.insert(QStringLiteral("interval"), service.interval());
        return json(reply);
    });
}

} // namespace ProgressEndpoint
