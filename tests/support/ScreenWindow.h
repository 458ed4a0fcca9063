// Building a screen inside a test window: any page at a window size, the membership page,
// and the sign-in page in a window of its own (header only: the support library does not
// link the UI).
#pragma once

#include "account/UserLogin.h"
#include "account/VipPage.h"
#include "app/Application.h"
#include "app/Binding.h"
#include "app/Consts.h"

#include <QSignalSpy>
#include <QSize>
#include <QTest>
#include <QWidget>
#include <memory>

namespace TestSupport {

// A page made by make into slot, shown at size with the layout lengths worked out for that
// size first; null when it is never exposed.
template <typename Page, typename Make> Page *showAt(std::unique_ptr<Page> &slot, QSize size, Make make)
{
    Consts::screenWidth = size.width();
    Consts::screenHeight = size.height();
    slot = make();
    slot->resize(size);
    slot->show();
    return QTest::qWaitForWindowExposed(slot.get()) ? slot.get() : nullptr;
}

// The membership page shown at 1920 x 1080 in slot (in place of the one before), bound to
// show; with waitForOrder, once its first order was handled. Null when it was never shown
// or no order was handled within timeoutMs.
inline VipPage *openVipPage(std::unique_ptr<VipPage> &slot, bool &show, bool waitForOrder, int timeoutMs)
{
    slot.reset();
    show = true;
    Consts::screenWidth = 1920;
    Consts::screenHeight = 1080;
    slot = std::make_unique<VipPage>(Binding<bool>::to(show));
    QSignalSpy ordered(slot.get(), &VipPage::orderFinished);
    slot->resize(1920, 1080);
    slot->show();
    if (!QTest::qWaitForWindowExposed(slot.get()))
        return nullptr;
    if (waitForOrder && !QTest::qWaitFor([&ordered] { return !ordered.isEmpty(); }, timeoutMs))
        return nullptr;
    QCoreApplication::processEvents();
    return slot.get();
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
