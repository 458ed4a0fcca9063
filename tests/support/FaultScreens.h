// What the screen tests against a failing service check beyond the screen's own outcome:
// whether a spinner, a text or a widget is on screen, and the session and the case left
// sound (header only: the support library does not link the UI).
#pragma once

#include "DevServer.h"
#include "app/Consts.h"
#include "support/Drawn.h"
#include "support/FaultCase.h"
#include "widgets/BusyIndicator.h"

#include <QLabel>
#include <QWidget>

namespace TestSupport {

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
