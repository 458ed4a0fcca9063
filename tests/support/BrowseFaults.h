// What the per-screen tests against a failing service share: a signed-in session, a part
// drawn on screen, and what must hold after every fault beyond the screen's own outcome.
#pragma once

#include "app/Application.h"
#include "app/Consts.h"
#include "models/UserModels.h"
#include "net/ToModel.h"
#include "support/Drawn.h"
#include "support/FaultCase.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QWidget>

namespace TestSupport {

// Signs in with a user record of the fake's catalogue, as a finished sign-in does.
inline bool signInAs(const QJsonObject &record)
{
    const QString json = QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
    const auto user = toModel<UserData>(json);
    if (!user)
        return false;
    Application::keepUser(*user, json);
    return true;
}

// part is shown and lies, at least in part, inside root.
inline bool drawnIn(const QWidget *root, const QWidget *part)
{
    return part && part->isVisible() && root->rect().intersects(inWindow(part));
}

// What went wrong beyond the screen's own outcome, empty when nothing: the case's problems,
// and a session that a 401 did not end or that anything else did.
inline QString faultAftermath(const FaultCase &c)
{
    QString out = c.problems();
    const bool refused = c.fault() == DevServer::Fault::Unauthorized;
    if (Consts::token.isEmpty() != refused || !Consts::currentUser != refused)
        out += refused ? QStringLiteral(" the session outlived the service's 401")
                       : QStringLiteral(" the session was lost");
    return out.trimmed();
}

} // namespace TestSupport
