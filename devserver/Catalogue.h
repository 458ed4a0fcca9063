#pragma once

#include <QJsonObject>
#include <QString>

class DevServer;

// The demo catalogue: what the fake service answers on the paths it knows. Replies
// are built from fixed tables, so every run (and every test) sees the same catalogue.
namespace Catalogue {

// Sign-in tokens of the demo users (test data, not real accounts).
inline const QString kMemberToken = QStringLiteral("dev-member-3f9a1c7e5b2d4806");
inline const QString kGuestToken = QStringLiteral("dev-guest-8c4e2a6f1d3b5709");

// The records "/tvapi/UserController/refreshInfo" answers with for those tokens.
QJsonObject memberUser();
QJsonObject guestUser();

void install(DevServer &server);

} // namespace Catalogue
