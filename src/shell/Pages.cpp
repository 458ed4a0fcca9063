/*
 * Registers a widget factory for each page kind with PageOverlay. It also registers the factories
 * that DetailView, FilterPage, TabChildView and UserCenter use to raise the player, detail,
 * search, filter, login and VIP pages. This must run before any of those pages is asked for;
 * startApp calls it before the window is made. Each factory only builds a new widget under the
 * given parent from the arguments it receives.
 */
#include "shell/Pages.h"

#include "account/RecentAndList.h"
#include "account/UserCenter.h"
#include "account/UserLogin.h"
#include "account/VipPage.h"
#include "browse/FilterPage.h"
#include "browse/RankList.h"
#include "browse/SearchPage.h"
#include "browse/StudioDetailView.h"
#include "detail/DetailView.h"
#include "home/PageOverlay.h"
#include "home/TabChildView.h"
#include "player/PlayerPage.h"

void installPages()
{
    // Each page: one line here. Kinds without one show a stand-in page.
    PageOverlay::setFactory(PageKind::Detail, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        // A detail request without detail data opens with a default PlayerData.
        return new DetailView(args.detailData.value_or(PlayerData{}), args.show, parent);
    });
    // The detail page raises the player and search pages through
    // DetailView::setPlayerPageFactory and DetailView::setSearchPageFactory; stand-ins until set.
    DetailView::setPlayerPageFactory([](const PlayerData &data, Binding<bool> show, QWidget *parent) -> QWidget * {
        return new PlayerPage(std::move(show), data, parent);
    });
    // One detail overlay for the browse pages and the history/favourites panel.
    FilterPage::setDetailPageFactory(
        [](const PlayerData &data, Binding<bool> showDetail, QWidget *parent) -> QWidget * {
            // The browse pages' detail overlay takes its show binding by move, as the player page
            // does.
            return new DetailView(data, std::move(showDetail), parent);
        });
    PageOverlay::setFactory(PageKind::Vip, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new VipPage(args.show, parent);
    });
    PageOverlay::setFactory(PageKind::Filter, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        // The overlay Filter page is made with true and an empty opener. The tab's filter page
        // below gets false and the tab's own opener instead.
        return new FilterPage(args.show, true, {}, parent);
    });
    PageOverlay::setFactory(PageKind::Search, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new SearchPage(args.show, parent);
    });
    DetailView::setSearchPageFactory(
        [](Binding<bool> show, QWidget *parent) -> QWidget * { return new SearchPage(std::move(show), parent); });
    PageOverlay::setFactory(PageKind::StudioDetail, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new StudioDetailView(args.studioDetailData, args.show, parent);
    });
    PageOverlay::setFactory(PageKind::Rank, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        // The rank page takes args.showRank, not args.show.
        return new RankList(args.showRank, parent);
    });
    TabChildView::setFilterPageFactory(
        [](Binding<bool> show, OpenDetail openDetail, QWidget *parent) -> QWidget * {
            return new FilterPage(std::move(show), false, std::move(openDetail), parent);
        });
    PageOverlay::setFactory(PageKind::Login, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new UserLogin(args.show, args.app, parent);
    });
    PageOverlay::setFactory(PageKind::User, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new UserCenter(args.app, args.user, args.show, parent);
    });
    PageOverlay::setFactory(PageKind::Recent, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new RecentAndList(args.show, args.recentListType, parent);
    });
    // A login page raised from the user center gets the application, as the Login overlay kind
    // does.
    UserCenter::setLoginPageFactory([](Application *app, Binding<bool> show, QWidget *parent) -> QWidget * {
        return new UserLogin(std::move(show), app, parent);
    });
    UserCenter::setVipPageFactory(
        [](Binding<bool> show, QWidget *parent) -> QWidget * { return new VipPage(std::move(show), parent); });
}
