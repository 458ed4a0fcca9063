// What the screen tests against a failing service share: signing in, and whether a
// spinner, a text or a widget is on screen (header only: the support library does not
// link the UI).
#pragma once

#include "DevServer.h"
#include "app/Application.h"
#include "app/Consts.h"
#include "models/UserModels.h"
#include "net/ToModel.h"
#include "support/Drawn.h"
#include "widgets/BusyIndicator.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QWidget>

namespace TestSupport {

// Signs in with record as the user record, the way a sign-in reply is kept; false when
// the record does not decode.
inline bool signInAs(const QJsonObject &record)
{
    const QString json = QString::fromUtf8(QJsonDocument(record).toJson(QJsonDocument::Compact));
    const auto user = toModel<UserData>(json);
    if (!user)
        return false;
    Application::keepUser(*user, json);
    return true;
}

// How many requests one ask of the client may reach the service with: the network layer
// sends a request again, once, when its connection was closed before any answer.
inline qsizetype mostSendsPerAsk(DevServer::Fault fault)
{
    return fault == DevServer::Fault::Reset ? 2 : 1;
}

// After a request that carried token met fault: a 401 signed that session out, anything
// else left it signed in.
inline bool sessionAfter(DevServer::Fault fault, const QString &token)
{
    if (fault == DevServer::Fault::Unauthorized)
        return Consts::token.isEmpty() && !Consts::currentUser;
    return Consts::token == token && Consts::currentUser;
}

// widget is shown, has a size, and lies at least partly inside its window.
inline bool onScreen(const QWidget *widget)
{
    return widget && widget->isVisible() && !widget->size().isEmpty() &&
           inWindow(widget).intersects(widget->window()->rect());
}

// A label under root shows exactly text on screen.
inline bool showsText(const QWidget *root, const QString &text)
{
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (label->text() == text && onScreen(label))
            return true;
    }
    return false;
}

// A spinner under root is on screen.
inline bool showsSpinner(const QWidget *root)
{
    for (const BusyIndicator *spinner : root->findChildren<BusyIndicator *>()) {
        if (onScreen(spinner))
            return true;
    }
    return false;
}

} // namespace TestSupport
