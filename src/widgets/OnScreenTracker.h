#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

class QWidget;

// Tells widgets when they come into sight and when they leave it: shown, in a window
// that is not minimised, and not clipped away by any ancestor (a scroll area's viewport
// included). Moves, resizes, shows and hides anywhere on the way up to the window are
// watched; all checks of one event-loop turn are done together.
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
    void rebuildChain(QWidget *widget, Entry &entry);
    void retain(QWidget *widget);
    void release(QWidget *widget);

    QHash<const QWidget *, Entry> m_entries;
    QHash<QObject *, int> m_filterRefs;
    QTimer m_check;
    bool m_chainsStale = false;
};
