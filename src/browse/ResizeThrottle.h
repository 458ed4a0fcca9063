#pragma once

#include <QObject>
#include <QSizeF>
#include <QTimer>
#include <functional>
#include <optional>

// Handles a burst of size changes once: the first change of a burst schedules the
// handler `interval` later, and it then gets the latest size seen by that time. A change
// after the handler ran starts a new burst.
class ResizeThrottle : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(const QSizeF &size)>;

    ResizeThrottle(int intervalMs, Handler handler, QObject *parent = nullptr);

    void offer(const QSizeF &size);
    bool isPending() const { return m_pending; }
    std::optional<QSizeF> latest() const { return m_latest; }
    int interval() const { return m_timer.interval(); }
    int remainingTime() const { return m_timer.remainingTime(); }
    // Runs a pending handler now instead of when its time comes (tests).
    void flush();

private:
    void fire();

    QTimer m_timer;
    Handler m_handler;
    std::optional<QSizeF> m_latest;
    bool m_pending = false;
};
