// Signing a test user in: the session a finished sign-in leaves, from a user record of
// the fake's catalogue (header only: the support library does not link the UI).
#pragma once

#include "app/Application.h"
#include "models/UserModels.h"
#include "net/JsonText.h"
#include "net/ToModel.h"

#include <QJsonObject>
#include <QTest>
#include <source_location>

namespace TestSupport {

// Signs in as the user of record, as a sign-in would leave it. A record that does not
// decode fails the running test at the caller's line and gives false, so a caller may
// also stop there with QVERIFY.
inline bool signInAs(const QJsonObject &record, std::source_location where = std::source_location::current())
{
    const QString json = dictToJsonText(record);
    const auto user = toModel<UserData>(json);
    if (!QTest::qVerify(user.has_value(), "signInAs(record)", "the user record does not decode", where.file_name(),
                        int(where.line())))
        return false;
    Application::keepUser(*user, json);
    return true;
}

} // namespace TestSupport
