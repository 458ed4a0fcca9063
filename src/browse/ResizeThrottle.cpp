/*
 * Turns a burst of size changes into one handler call. offer stores the size and starts the
 * single-shot timer only if no call is pending. fire runs from the timeout or from flush; it
 * passes the latest size to the handler and then clears the pending flag.
 */
#include "browse/ResizeThrottle.h"

ResizeThrottle::ResizeThrottle(int intervalMs, Handler handler, QObject *parent)
    : QObject(parent), m_handler(std::move(handler))
{
    m_timer.setSingleShot(true);
    m_timer.setInterval(intervalMs);
    connect(&m_timer, &QTimer::timeout, this, &ResizeThrottle::fire);
}

void ResizeThrottle::offer(const QSizeF &size)
{
    m_latest = size;
    if (m_pending)
        return;
    m_pending = true;
    m_timer.start();
}

void ResizeThrottle::flush()
{
    if (!m_pending)
        return;
    m_timer.stop();
    fire();
}

void ResizeThrottle::fire()
{
    if (m_handler && m_latest)
        m_handler(*m_latest);
    m_pending = false;
}
