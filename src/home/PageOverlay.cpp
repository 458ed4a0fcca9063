/*
 * Stacks full-screen pages over the home screen in three layers. Layer 0 holds the content page
 * picked from the home flags in priority order, layer 1 the membership page and layer 2 the
 * sign-in page. Each refresh recomputes all three. A replaced page slides out and waits in
 * m_leaving until it is destroyed, while its replacement slides in. The overlay is shown only
 * while some layer or leaving page exists. Pages come from the factories registered for each kind,
 * or from a pending placeholder.
 */
#include "home/PageOverlay.h"

#include "app/Consts.h"
#include "home/HomeView.h"
#include "pages/ObserverdParam.h"
#include "widgets/PendingPage.h"
#include "widgets/Transitions.h"

namespace {
QHash<PageKind, PageOverlay::Factory> &factories()
{
    // A single table shared by every overlay.
    static QHash<PageKind, PageOverlay::Factory> table;
    return table;
}

// Closing one of these pages may have signed someone in or out, or bought a membership:
// the header takes the user again. The detail and studio pages leave that to the
// sign-in and membership pages they ask for.
bool syncsUserOnLeaving(PageKind kind)
{
    // None, Detail and StudioDetail leave the user alone; every other kind rebuilds the header on
    // leaving.
    return kind != PageKind::None && kind != PageKind::Detail && kind != PageKind::StudioDetail;
}
} // namespace

PageOverlay::PageOverlay(HomeView *home, QWidget *parent) : QWidget(parent), m_home(home)
{
    setAttribute(Qt::WA_NoSystemBackground);
    hide(); // nothing layered: the header and the feed take the clicks
}

PageOverlay::~PageOverlay()
{
    // The pages die after this object's members, in QWidget's destructor: they must not
    // call back into it then.
    for (QObject *child : children())
        child->disconnect(this);
}

void PageOverlay::setFactory(PageKind kind, Factory factory)
{
    factories().insert(kind, std::move(factory));
}

void PageOverlay::clearFactories()
{
    factories().clear();
}

PageKind PageOverlay::contentKind(const HomeView &home)
{
    // The first match wins: detail with data, studio detail with data, search, rank with "filter",
    // recent, rank, then user. With both search and rank on, search is shown.
    const ObserverdParam *rank = home.showRankParam();
    if (home.showDetail() && home.detailData())
        return PageKind::Detail;
    if (home.showStudioDetail() && home.studioDetailData())
        return PageKind::StudioDetail;
    if (home.showSearch())
        return PageKind::Search;
    if (rank->show() && rank->param() == QLatin1String("filter"))
        return PageKind::Filter;
    if (home.showRecent())
        return PageKind::Recent;
    if (rank->show())
        return PageKind::Rank;
    if (home.showUser())
        return PageKind::User;
    return PageKind::None;
}

bool PageOverlay::isEmpty() const
{
    for (const Layer &layer : m_layers) {
        if (layer.page)
            return false;
    }
    for (const auto &leaving : m_leaving) {
        if (leaving)
            return false;
    }
    return true;
}

void PageOverlay::refresh()
{
    setLayer(0, contentKind(*m_home));
    setLayer(1, m_home->showVip() ? PageKind::Vip : PageKind::None);
    setLayer(2, m_home->showLogin() ? PageKind::Login : PageKind::None);
    // Higher layers stay above whatever the lower ones hold, pages sliding out included.
    for (const Layer &layer : m_layers) {
        if (layer.page)
            layer.page->raise();
    }
    updateVisibility();
    emit layersChanged();
}

void PageOverlay::setLayer(int index, PageKind kind)
{
    Layer &layer = m_layers.at(index);
    // A page that already exists for the same kind is kept, so a refresh that changes nothing
    // leaves it untouched.
    if (layer.kind == kind && (kind == PageKind::None || layer.page))
        return;
    if (layer.page) {
        QWidget *old = layer.page;
        m_leaving.append(old);
        // Until the old page is destroyed it counts as leaving and keeps the overlay visible while
        // it slides out.
        connect(old, &QObject::destroyed, this, [this, old] {
            m_leaving.removeIf([old](const QPointer<QWidget> &p) { return !p || p.data() == old; });
            updateVisibility();
        });
        Transitions::slideOutToBottom(old);
        // Checked against the old kind, before the layer takes the new one.
        if (syncsUserOnLeaving(layer.kind))
            m_home->syncUser();
    }
    layer.kind = kind;
    layer.page = kind == PageKind::None ? nullptr : build(kind);
    if (layer.page) {
        // The overlay is shown before the slide, so the incoming page is visible from its first
        // frame.
        show();
        Transitions::slideInFromBottom(layer.page); // and it covers the overlay from then on
    }
}

PageArgs PageOverlay::argsFor(PageKind kind) const
{
    PageArgs args;
    HomeView *home = m_home;
    switch (kind) {
    case PageKind::Detail:
        args.show = home->binding(&HomeView::m_showDetail);
        args.detailData = home->detailData();
        break;
    case PageKind::StudioDetail:
        args.show = home->binding(&HomeView::m_showStudioDetail);
        args.studioDetailData = home->studioDetailData();
        break;
    case PageKind::Search:
        args.show = home->binding(&HomeView::m_showSearch);
        break;
    case PageKind::Filter:
    case PageKind::Rank: {
        ObserverdParam *rank = home->showRankParam();
        // Rank and filter bind to the rank parameter's show, not to a HomeView flag.
        args.show = Binding<bool>([rank] { return rank->show(); }, [rank](bool v) { rank->setShow(v); });
        args.showRank = rank;
        break;
    }
    case PageKind::Recent:
        args.show = home->binding(&HomeView::m_showRecent);
        args.recentListType = home->recentListType();
        break;
    case PageKind::User:
        args.show = home->binding(&HomeView::m_showUser);
        // Takes the global current user at build time, not the home screen's copy.
        args.user = Consts::currentUser;
        break;
    case PageKind::Vip:
        args.show = home->binding(&HomeView::m_showVip);
        break;
    case PageKind::Login:
        args.show = home->binding(&HomeView::m_showLogin);
        break;
    case PageKind::None:
        break;
    }
    // Every kind gets the application, None included.
    args.app = home->app();
    return args;
}

QWidget *PageOverlay::build(PageKind kind)
{
    const PageArgs args = argsFor(kind);
    const auto factory = factories().constFind(kind);
    // A registered, non-empty factory builds the page; otherwise a PendingPage is built with the
    // same show binding.
    if (factory != factories().cend() && *factory)
        return (*factory)(args, this);
    return new PendingPage(args.show, this);
}

void PageOverlay::updateVisibility()
{
    // Drops entries whose pages have already been deleted before emptiness is checked.
    m_leaving.removeAll(nullptr);
    setVisible(!isEmpty());
}
