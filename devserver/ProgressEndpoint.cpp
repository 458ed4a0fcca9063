/*
 * Serves play-progress reports. Each POST's form must carry the fixed appId, an md5 signature that
 * holds under the service's progress secret, and every required field. It is then recorded in the
 * PlayService and answered with code 1 and, when set, the service's interval. Any failure answers
 * code 0 with a short reason and records nothing.
 */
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

// What a report must carry besides its signature: the integers in decimal, a known
// action, and the quality as text.
bool complete(const SignedForm::Entries &form)
{
    // Each must parse as a 64-bit integer; a missing key reads as empty text, which fails, so
    // leaving out any of them rejects the report.
    static const char *const integers[] = {"terminal", "movieId", "setIndex", "curSec", "action",
                                           "userId",   "movieType", "duration", "timestamp"};
    for (const char *key : integers) {
        bool ok = false;
        form.value(QString::fromLatin1(key)).toLongLong(&ok);
        if (!ok)
            return false;
    }
    const int action = form.value(QStringLiteral("action")).toInt();
    return action >= 1 && action <= 5 && form.contains(QStringLiteral("resolution"));
}

} // namespace

namespace ProgressEndpoint {

void install(DevServer &server, PlayService &service)
{
    server.handle(QStringLiteral("/api/v1/playing/"), [&service](const DevServer::Request &request) {
        if (request.method != "POST")
            return refused(QStringLiteral("method"));
        SignedForm::Entries form = request.form();
        // The sign is taken out because the signature covers every other field but not itself; it
        // is put back before recording so the stored report keeps it.
        const QString sign = form.take(QStringLiteral("sign"));
        if (form.value(QStringLiteral("appId")) != QLatin1String("65010405") ||
            !SignedForm::signatureHolds(form, sign, QStringLiteral("&secret="), service.progressSecret()))
            return refused(QStringLiteral("sign error"));
        if (!complete(form))
            return refused(QStringLiteral("params error"));
        form.insert(QStringLiteral("sign"), sign);
        service.recordReport(form);
        QJsonObject reply{{QStringLiteral("code"), 1}};
        if (!service.interval().isUndefined())
            reply.insert(QStringLiteral("interval"), service.interval());
        return json(reply);
    });
}

} // namespace ProgressEndpoint
