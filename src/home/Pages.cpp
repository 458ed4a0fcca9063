#include "home/Pages.h"

#include "browse/FilterPage.h"
#include "home/PageOverlay.h"
#include "home/TabChildView.h"

void installPages()
{
    // Each page: one line here. Kinds without one show a stand-in page.
    PageOverlay::setFactory(PageKind::Filter, [](const PageArgs &args, QWidget *parent) -> QWidget * {
        return new FilterPage(args.show, true, {}, parent);
    });
    TabChildView::setFilterPageFactory(
        [](Binding<bool> show, OpenDetail openDetail, QWidget *parent) -> QWidget * {
            return new FilterPage(std::move(show), false, std::move(openDetail), parent);
        });
}
