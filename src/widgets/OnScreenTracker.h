#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QTimer>
#include <functional>

class QWidget;

// Tells widgets when they come into sight and when they leave it: shown, in a window
// that is not minimised, and not clipped away by any ancestor (a scroll area's viewport
// included). Moves, resizes, shows and hides anywhere on the way up to the window are
// watched; all checks of one event-loop turn are done together. A check walks down from
// the windows through the parts in sight only, so its cost follows what the screen shows,
// not how many widgets are watched.
class OnScreenTracker : public QObject
{
    Q_OBJECT
public:
    using Callback = std::function<void(bool onScreen)>;

    static OnScreenTracker &instance();

    // Starts watching widget; changed runs whenever its state flips (the first state is
    // off screen, so a widget already in sight gets changed(true) soon after).
    void watch(QWidget *widget, Callback changed);
    void unwatch(QWidget *widget);
    bool isWatched(const QWidget *widget) const { return m_entries.contains(widget); }

    // The geometric test alone.
    static bool isOnScreen(const QWidget *widget);
    // Runs the pending check now (tests; code that needs the answer before painting).
    void checkNow();

    // A widget with many children placed in a known order (a long column of rows) names
    // the children that may lie in area (its own coordinates), so a check looks at those
    // only. It may name more than lie there, never fewer. Unset when parent goes.
    using ChildFinder = std::function<void(const QRect &area, const std::function<void(QWidget *)> &visit)>;
    void setChildFinder(QWidget *parent, ChildFinder finder);
    void removeChildFinder(QWidget *parent);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    OnScreenTracker();

    struct Entry
    {
        Callback changed;
        bool onScreen = false;
        QList<QPointer<QWidget>> chain; // the widget and its ancestors, filters installed
    };

    void checkSoon();
    void rebuildStaleChains();
    void rebuildChain(QWidget *widget, Entry &entry);
    void retain(QWidget *widget);
    void release(QWidget *widget);
    void forget(QObject *gone);
    // Adds the watched widgets in sight under node (area: its part in sight, in its own
    // coordinates) to shown, in the order they stand.
    void collectShown(const QWidget *node, const QRect &area, QList<const QWidget *> &shown) const;

    QHash<const QWidget *, Entry> m_entries;
    QHash<QObject *, int> m_filterRefs; // every link of every chain
    QSet<QWidget *> m_roots;            // the links that were windows when retained
    QSet<const QWidget *> m_onScreen;   // the entries now told they are on screen
    QHash<const QObject *, ChildFinder> m_finders;
    QList<QPointer<QWidget>> m_reparented; // links whose chains below them are out of date
    QTimer m_check;
};
