/*
 * Shows a detail page over its host widget. open stores the data and shows the overlay. setShown
 * builds a fresh page from the shared factory, or a PendingPage when no factory is set, and slides
 * it in. Closing slides the page out and forgets it. The page gets a Binding on the shown flag, so
 * writing false through it closes the overlay.
 */
#include "pages/DetailOverlay.h"

#include "widgets/PendingPage.h"
#include "widgets/Transitions.h"

#include <QWidget>

namespace {
DetailOverlay::Factory &factory()
{
    // A function-local static, so every DetailOverlay shares one factory, and it exists before any
    // setFactory call.
    static DetailOverlay::Factory f;
    return f;
}
} // namespace

// The host is the QObject parent, so the overlay lives as long as its host.
DetailOverlay::DetailOverlay(QWidget *host) : QObject(host), m_host(host) {}

void DetailOverlay::setFactory(Factory f)
{
    factory() = std::move(f);
}

void DetailOverlay::open(const PlayerData &data)
{
    m_data = data;
    setShown(true);
}

void DetailOverlay::setShown(bool shown)
{
    // Repeated calls with the same value do nothing, so shownChanged fires only on a real change.
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (!shown) {
        if (m_page)
            Transitions::slideOutToBottom(m_page);
        // m_page is a QPointer, so a page that has already been deleted is skipped by the check
        // above.
        m_page = nullptr;
        emit shownChanged(false);
        return;
    }
    // Reading the binding gives m_shown. Writing to it goes through setShown, so a page that sets
    // it to false closes itself the same way a caller would.
    Binding<bool> binding([this] { return m_shown; }, [this](bool v) { setShown(v); });
    // setShown(true) without a prior open shows a default-constructed PlayerData.
    const PlayerData data = m_data.value_or(PlayerData{});
    QWidget *page = factory() ? factory()(data, binding, m_host) : new PendingPage(binding, m_host);
    m_page = page;
    Transitions::slideInFromBottom(page);
    emit shownChanged(true);
}
