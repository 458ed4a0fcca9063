/*
 * Picks the factory's page, or a PendingPage bound to the same showDetail when there is none,
 * sizes it to host, puts it on top and starts its slide.
 */
#include "home/DetailLayer.h"

#include "home/PendingPage.h"
#include "widgets/Transitions.h"

#include <QWidget>

QWidget *layDetailPage(const DetailPageFactory &factory, const PlayerData &data, Binding<bool> showDetail,
                       QWidget *host)
{
    QWidget *page = factory ? factory(data, showDetail, host) : new PendingPage(showDetail, host);
    page->setGeometry(host->rect());
    page->raise();
    Transitions::slideInFromBottom(page);
    return page;
}
