#include "home/Pages.h"

#include "account/RecentAndList.h"
#include "account/UserCenter.h"
#include "browse/FilterPage.h"
#include "detail/DetailView.h"
#include "home/PageOverlay.h"
#include "home/TabChildView.h"

void installPages()
{
    // Each page: one line here. Kinds without one show a stand-in page.
    PageOverlay::setFactory(PageKind::Detail, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new DetailView(args.detailData.value_or(PlayerData{}), args.show, parent);
    });
    // The detail page raises the player and search pages through
    // DetailView::setPlayerPageFactory and DetailView::setSearchPageFactory; stand-ins until set.
    FilterPage::setDetailPageFactory(
        [](const PlayerData &data, Binding<bool> showDetail, QWidget *parent) -> QWidget * {
            return new DetailView(data, std::move(showDetail), parent);
        });
    PageOverlay::setFactory(PageKind::Filter, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new FilterPage(args.show, true, {}, parent);
    });
    TabChildView::setFilterPageFactory(
        [](Binding<bool> show, OpenDetail openDetail, QWidget *parent) -> QWidget * {
            return new FilterPage(std::move(show), false, std::move(openDetail), parent);
        });
    PageOverlay::setFactory(PageKind::User, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new UserCenter(args.app, args.user, args.show, parent);
    });
    PageOverlay::setFactory(PageKind::Recent, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new RecentAndList(args.show, args.recentListType, parent);
    });
    RecentAndList::setDetailPageFactory(
        [](const PlayerData &data, Binding<bool> showDetail, QWidget *parent) -> QWidget * {
            return new DetailView(data, std::move(showDetail), parent);
        });
    // The account page's own sign-in and membership pages: UserCenter::setLoginPageFactory
    // and UserCenter::setVipPageFactory; stand-ins until set.
}
