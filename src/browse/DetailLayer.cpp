/*
 * Shows one detail page over a host widget, built by a process-wide factory or else a PendingPage,
 * and tracks whether it is shown. The page closes the layer by writing false through the Binding
 * it is given, which calls setShown.
 */
#include "browse/DetailLayer.h"

#include "home/PendingPage.h"
#include "widgets/Transitions.h"

#include <QWidget>

namespace {

DetailLayer::Factory &factory()
{
    static DetailLayer::Factory f;
    return f;
}

} // namespace

DetailLayer::DetailLayer(QWidget *host) : QObject(host), m_host(host) {}

void DetailLayer::setFactory(Factory f)
{
    factory() = std::move(f);
}

void DetailLayer::open(const PlayerData &data)
{
    m_data = data;
    setShown(true);
}

void DetailLayer::setShown(bool shown)
{
    // A second open while the page is shown only replaces m_data; the page already up is not
    // rebuilt.
    if (m_shown == shown)
        return;
    m_shown = shown;
    if (!shown) {
        if (m_page)
            Transitions::slideOutToBottom(m_page); // the page beneath keeps its state
        m_page = nullptr;
        emit shownChanged(false);
        return;
    }
    Binding<bool> binding([this] { return m_shown; }, [this](bool v) { setShown(v); });
    // setShown(true) without an earlier open builds the page from a default PlayerData.
    const PlayerData data = m_data.value_or(PlayerData{});
    QWidget *page = factory() ? factory()(data, binding, m_host) : new PendingPage(binding, m_host);
    m_page = page;
    page->setGeometry(m_host->rect());
    page->raise();
    Transitions::slideInFromBottom(page);
    emit shownChanged(true);
}

void DetailLayer::fit()
{
    // This is skipped while a slide runs, so the animated geometry is not overridden.
    if (m_page && !Transitions::isAnimating(m_page))
        m_page->setGeometry(m_host->rect());
}
