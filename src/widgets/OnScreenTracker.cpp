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
    const QList<QPointer<QWidget>> chain = std::move(found->chain);
    m_entries.erase(found);
    m_onScreen.remove(widget);
    for (const QPointer<QWidget> &link : chain) {
        if (link)
            release(link);
    }
}

void OnScreenTracker::setChildFinder(QWidget *parent, ChildFinder finder)
{
    m_finders.insert(parent, std::move(finder));
    checkSoon();
}

void OnScreenTracker::removeChildFinder(QWidget *parent)
{
    m_finders.remove(parent);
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

void OnScreenTracker::collectShown(const QWidget *node, const QRect &area, QList<const QWidget *> &shown) const
{
    // The same test as visibleArea, from the top down: a child keeps the part of its
    // rectangle that its parent still shows. Children outside every chain hold nothing
    // watched, and windows are roots of their own.
    auto visit = [&](QWidget *child) {
        if (child->isWindow() || !child->isVisible() || !m_filterRefs.contains(child))
            return;
        QRect part = child->geometry() & area;
        if (part.isEmpty())
            return;
        part.translate(-child->pos());
        if (m_entries.contains(child))
            shown.append(child);
        collectShown(child, part, shown);
    };
    const auto finder = m_finders.constFind(node);
    if (finder != m_finders.cend()) {
        (*finder)(area, visit);
        return;
    }
    for (QObject *child : node->children()) {
        if (child->isWidgetType())
            visit(static_cast<QWidget *>(child));
    }
}

void OnScreenTracker::checkNow()
{
    m_check.stop();
    rebuildStaleChains();
    QList<const QWidget *> shown;
    for (auto it = m_roots.begin(); it != m_roots.end();) {
        QWidget *root = *it;
        if (!root->isWindow()) { // given a parent since: reached from its new window
            it = m_roots.erase(it);
            continue;
        }
        ++it;
        if (!root->isVisible() || root->windowState() & Qt::WindowMinimized)
            continue;
        const QRect area = root->rect();
        if (area.isEmpty())
            continue;
        if (m_entries.contains(root))
            shown.append(root);
        collectShown(root, area, shown);
    }
    const QSet<const QWidget *> nowShown(shown.cbegin(), shown.cend());
    // Callbacks may watch or unwatch widgets; decide first, then tell: those that left
    // first, then those that came, in the order they stand on screen.
    QList<std::pair<const QWidget *, bool>> flips;
    for (const QWidget *widget : std::as_const(m_onScreen)) {
        if (!nowShown.contains(widget))
            flips.append({widget, false});
    }
    for (const QWidget *widget : std::as_const(shown)) {
        if (!m_onScreen.contains(widget))
            flips.append({widget, true});
    }
    for (const auto &[widget, now] : flips) {
        auto found = m_entries.find(widget);
        if (found == m_entries.end() || found->onScreen == now)
            continue;
        found->onScreen = now;
        if (now)
            m_onScreen.insert(widget);
        else
            m_onScreen.remove(widget);
        const Callback changed = found->changed;
        changed(now);
    }
}

void OnScreenTracker::rebuildStaleChains()
{
    if (m_reparented.isEmpty())
        return;
    // Only the watched widgets at or under a reparented link have a new way up.
    QSet<QWidget *> stale;
    for (const QPointer<QWidget> &moved : std::as_const(m_reparented)) {
        if (!moved)
            continue;
        if (m_entries.contains(moved))
            stale.insert(moved);
        for (QWidget *below : moved->findChildren<QWidget *>()) {
            if (m_entries.contains(below))
                stale.insert(below);
        }
    }
    m_reparented.clear();
    for (QWidget *widget : std::as_const(stale)) {
        auto found = m_entries.find(widget);
        if (found != m_entries.end())
            rebuildChain(widget, found.value());
    }
}

void OnScreenTracker::rebuildChain(QWidget *widget, Entry &entry)
{
    QList<QPointer<QWidget>> chain;
    for (QWidget *w = widget; w; w = w->isWindow() ? nullptr : w->parentWidget())
        chain.append(w);
    for (const QPointer<QWidget> &link : chain)
        retain(link);
    // A link that was a window and has been given a parent since leaves the roots at the
    // next check.
    if (QWidget *top = chain.last(); top->isWindow())
        m_roots.insert(top);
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
    connect(widget, &QObject::destroyed, this, &OnScreenTracker::forget);
}

void OnScreenTracker::forget(QObject *gone)
{
    m_filterRefs.remove(gone);
    m_roots.remove(static_cast<QWidget *>(gone));
    m_finders.remove(gone);
    const auto *widget = static_cast<const QWidget *>(gone);
    m_onScreen.remove(widget);
    auto entry = m_entries.find(widget);
    if (entry == m_entries.end())
        return;
    const QList<QPointer<QWidget>> chain = entry->chain;
    m_entries.erase(entry);
    for (const QPointer<QWidget> &link : chain) {
        if (link) // the gone widget itself already reads as null
            release(link);
    }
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
        m_roots.remove(widget);
    }
}

bool OnScreenTracker::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ParentChange:
        m_reparented.append(static_cast<QWidget *>(watched));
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
