#include "home/Pages.h"

#include "browse/FilterPage.h"
#include "browse/RankList.h"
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
    PageOverlay::setFactory(PageKind::Rank, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new RankList(args.showRank, parent);
    });
    TabChildView::setFilterPageFactory(
        [](Binding<bool> show, OpenDetail openDetail, QWidget *parent) -> QWidget * {
            return new FilterPage(std::move(show), false, std::move(openDetail), parent);
        });
}
