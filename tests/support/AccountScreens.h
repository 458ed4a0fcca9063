// The per-test set-up the account screens' tests share, the ones against the working
// service and the ones against a failing one alike (header only: the support library
// does not link the UI). A test class takes one as a second base and calls setUpCase()
// from init() and tearDownCase() from cleanup().
#pragma once

#include "Catalogue.h"
#include "DevServer.h"
#include "LoginCatalogue.h"
#include "VipCatalogue.h"
#include "account/UserCenter.h"
#include "account/VipPage.h"
#include "app/Application.h"
#include "app/Binding.h"
#include "app/Consts.h"
#include "app/StorageUtil.h"
#include "support/ScreenWindow.h"
#include "support/SignedIn.h"
#include "support/TestSupport.h"
#include "widgets/MyImageView.h"

#include <QSize>
#include <QString>
#include <memory>

namespace TestSupport {

// The sign-in page: the fake service with nobody signed in, and an image leaving the
// screen asks for nothing, so the test alone decides when image memory is cleared.
class SignInCase
{
protected:
    std::unique_ptr<DevServer> m_server;
    LoginCatalogue *login() const { return LoginCatalogue::of(*m_server); }

    void setUpCase()
    {
        resetAppState();
        Application::resetUserState();
        m_server = startFakeService();
        MyImageView::setDisappearHook([] {});
    }
    void tearDownCase()
    {
        m_server.reset();
        Consts::pageShowing = false;
    }
};

// The membership page: the fake service, the page's slot and the flag it is bound to, a
// clock the test moves by hand, and a visitor signed in. The poll never ticks by itself:
// the test ticks the page.
class VipPageCase
{
protected:
    static constexpr int kNoTicks = 3600 * 1000;

    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<VipPage> m_page;
    bool m_show = true;
    double m_now = 1'700'000'000;

    VipCatalogue &vip() { return *VipCatalogue::of(*m_server); }
    int count(const QString &path) const { return int(m_server->requestsTo(path).size()); }

    void setUpCase()
    {
        resetAppState();
        m_server = startFakeService();
        VipPage::setPollInterval(kNoTicks);
        StorageUtil::setClock([this] { return m_now; });
        signInAs(Catalogue::guestUser());
    }
    void tearDownCase()
    {
        m_page.reset();
        m_server.reset();
        StorageUtil::setClock({});
        VipPage::setPollInterval(VipPage::kPollMs);
        Application::signOut();
    }
};

// The account page at 1920 x 1080: the fake service, an application, the page's slot and
// the flag it is bound to, and no other page plugged in behind its tiles.
class UserCenterCase
{
protected:
    static inline const QSize kWindow{1920, 1080};

    std::unique_ptr<DevServer> m_server;
    std::unique_ptr<Application> m_app;
    std::unique_ptr<UserCenter> m_page;
    bool m_showUser = true;

    // The page for whoever is signed in now, shown; null when it is never exposed.
    UserCenter *makePage(QSize size = kWindow)
    {
        return showAt(m_page, size, [this] {
            return std::make_unique<UserCenter>(m_app.get(), Consts::currentUser, Binding<bool>::to(m_showUser));
        });
    }

    void setUpCase()
    {
        resetAppState();
        m_server = startFakeService();
        m_app = std::make_unique<Application>();
        m_showUser = true;
        Consts::V = false;
        UserCenter::setLoginPageFactory({});
        UserCenter::setVipPageFactory({});
    }
    void tearDownCase()
    {
        m_page.reset();
        m_app.reset();
        m_server.reset();
    }
};

} // namespace TestSupport
