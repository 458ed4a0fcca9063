#include "widgets/OnScreenTracker.h"

#include "widgets/VisibleArea.h"

#include <QEvent>
#include <QWidget>

OnScreenTracker &OnScreenTracker::instance()
{
    static OnScreenTracker *tracker = new OnScreenTracker; // app-wide, lives for the process
    return *tracker;
}

OnScreenTracker::OnScreenTracker()
{
    m_check.setSingleShot(true);
    m_check.setInterval(0);
    connect(&m_check, &QTimer::timeout, this, &OnScreenTracker::checkNow);
}

void OnScreenTracker::watch(QWidget *widget, Callback changed)
{
    unwatch(widget);
    Entry &entry = m_entries[widget];
    entry.changed = std::move(changed);
    rebuildChain(widget, entry);
    checkSoon();
}

void OnScreenTracker::unwatch(QWidget *widget)
{
    auto found = m_entries.find(widget);
    if (found == m_entries.end())
        return;
    for (const QPointer<QWidget> &link : found->chain) {
        if (link)
            release(link);
    }
    m_entries.erase(found);
}

bool OnScreenTracker::isOnScreen(const QWidget *widget)
{
    if (!widget || widget->window()->windowState() & Qt::WindowMinimized)
        return false;
    return !visibleArea(widget).isEmpty();
}

void OnScreenTracker::checkSoon()
{
    if (!m_check.isActive())
        m_check.start();
}

void OnScreenTracker::checkNow()
{
    m_check.stop();
    if (m_chainsStale) {
        m_chainsStale = false;
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            rebuildChain(const_cast<QWidget *>(it.key()), it.value());
    }
    // Callbacks may watch or unwatch widgets; decide first, then tell.
    QList<std::pair<const QWidget *, bool>> flips;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        const bool now = isOnScreen(it.key());
        if (now != it->onScreen)
            flips.append({it.key(), now});
    }
    for (const auto &[widget, now] : flips) {
        auto found = m_entries.find(widget);
        if (found == m_entries.end() || found->onScreen == now)
            continue;
        found->onScreen = now;
        const Callback changed = found->changed;
        changed(now);
    }
}

void OnScreenTracker::rebuildChain(QWidget *widget, Entry &entry)
{
    QList<QPointer<QWidget>> chain;
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.append(w);
    for (const QPointer<QWidget> &link : chain)
        retain(link);
    for (const QPointer<QWidget> &link : entry.chain) {
        if (link)
            release(link);
    }
    entry.chain = std::move(chain);
}

void OnScreenTracker::retain(QWidget *widget)
{
    int &refs = m_filterRefs[widget];
    if (refs++ > 0)
        return;
    widget->installEventFilter(this);
    // A widget may go without telling us (a page closed with its whole tree): forget it,
    // so a new widget at the same address starts clean.
    connect(widget, &QObject::destroyed, this, [this](QObject *gone) {
        m_filterRefs.remove(gone);
        auto entry = m_entries.find(static_cast<const QWidget *>(gone));
        if (entry == m_entries.end())
            return;
        const QList<QPointer<QWidget>> chain = entry->chain;
        m_entries.erase(entry);
        for (const QPointer<QWidget> &link : chain) {
            if (link) // the gone widget itself already reads as null
                release(link);
        }
    });
}

void OnScreenTracker::release(QWidget *widget)
{
    auto found = m_filterRefs.find(widget);
    if (found == m_filterRefs.end())
        return;
    if (--found.value() == 0) {
        widget->removeEventFilter(this);
        disconnect(widget, &QObject::destroyed, this, nullptr);
        m_filterRefs.erase(found);
    }
}

bool OnScreenTracker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        m_chainsStale = true;
        checkSoon();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
        checkSoon();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
