// Signing a test user in: the session a finished sign-in leaves, from a user record of
// the fake's catalogue (header only: the support library does not link the UI).
#pragma once

#include "app/Application.h"
#include "models/UserModels.h"
#include "net/JsonText.h"
#include "net/ToModel.h"

#include <QJsonObject>
#include <QTest>

namespace TestSupport {

// Signs in as the user of record, as a sign-in would leave it. A record that does not
// decode fails the running test at the caller's line and gives false, so a caller may
// also stop there with QVERIFY. (The caller's place comes from the compilers' built-ins:
// clang 14 with this standard library has no std::source_location.)
inline bool signInAs(const QJsonObject &record, const char *file = __builtin_FILE(), int line = __builtin_LINE())
{
    const QString json = dictToJsonText(record);
    const auto user = toModel<UserData>(json);
    if (!QTest::qVerify(user.has_value(), "signInAs(record)", "the user record does not decode", file, line))
        return false;
    Application::keepUser(*user, json);
    return true;
}

} // namespace TestSupport
