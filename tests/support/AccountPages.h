// What the account screens' tests share: a user signed in from a record, and the sign-in
// page in a window of its own (header only: the support library does not link the UI).
#pragma once

#include "account/UserLogin.h"
#include "app/Application.h"
#include "app/Binding.h"
#include "app/Consts.h"
#include "models/UserModels.h"
#include "net/JsonText.h"
#include "net/ToModel.h"

#include <QJsonObject>
#include <QTest>
#include <QWidget>

namespace TestSupport {

// Signs in as the user of record, as a sign-in would leave it.
inline void signInAs(const QJsonObject &record)
{
    const QString json = dictToJsonText(record);
    const auto user = toModel<UserData>(json);
    QVERIFY(user);
    Application::keepUser(*user, json);
}

// The sign-in page in a 1920 x 1080 window of its own, bound to a flag the test reads.
struct SignInHost
{
    SignInHost()
    {
        Consts::screenWidth = 1920;
        Consts::screenHeight = 1080;
        window.resize(1920, 1080);
        page = new UserLogin(Binding<bool>::to(shown), &app, &window);
        page->setGeometry(window.rect());
        window.show();
    }
    bool exposed() { return QTest::qWaitForWindowExposed(&window); }

    Application app;
    bool shown = true;
    QWidget window;
    UserLogin *page = nullptr;
};

} // namespace TestSupport
