#include "PlayService.h"

#include "DevServer.h"
#include "PlayAddressCatalogue.h"
#include "ProgressEndpoint.h"
#include "StandInPlayerPage.h"

PlayService::PlayService(DevServer &server) : QObject(&server)
{
    setObjectName(QStringLiteral("PlayService"));
}

PlayService &PlayService::of(DevServer &server)
{
    // Repeated of() or install() calls on one server return the same instance, which the server
    // deletes as its QObject parent.
    if (auto *existing = server.findChild<PlayService *>(QStringLiteral("PlayService"), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new PlayService(server);
}

void PlayService::install(DevServer &server)
{
    PlayService &service = of(server);
    PlayAddressCatalogue::install(server, service);
    ProgressEndpoint::install(server, service);
    StandInPlayerPage::install(server);
}

QList<int> PlayService::actions() const
{
    QList<int> out;
    for (const auto &report : m_reports)
        out.append(report.value(QStringLiteral("action")).toInt());
    return out;
}
