// A clock for the pages' delayed steps (Delay::run) that the test moves on by hand, so
// periods are checked to the millisecond without waiting (header only: the support
// library does not link the UI).
#pragma once

#include "app/Delay.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <tuple>

namespace TestSupport {

// Delayed steps wait here until the test moves time on; a step whose owner is gone is
// dropped, as a timer tied to it would be.
class ManualClock
{
public:
    ManualClock()
    {
        auto scheduler = [this](int delayMs, QObject *context, std::function<void()> run) {
            m_pending.append({m_now + delayMs, m_serial++, QPointer<QObject>(context), std::move(run)});
        };
        Delay::setScheduler(scheduler);
    }
    ~ManualClock()
    {
        Delay::setScheduler({});
    }
    ManualClock(const ManualClock &) = delete;
    ManualClock &operator=(const ManualClock &) = delete;

    // Runs every step due within ms, in time order, then lets replies come in.
    void advance(qint64 ms)
    {
        const qint64 until = m_now + ms;
        for (;;) {
            auto next = std::min_element(m_pending.begin(), m_pending.end(), [](const Step &a, const Step &b) {
                return std::tie(a.due, a.serial) < std::tie(b.due, b.serial);
            });
            if (next == m_pending.end() || next->due > until)
                break;
            const Step step = *next;
            m_pending.erase(next);
            m_now = step.due;
            if (step.context)
                step.run();
        }
        m_now = until;
        QCoreApplication::processEvents();
    }
    int pendingFor(const QObject *context) const
    {
        return int(std::count_if(m_pending.cbegin(), m_pending.cend(),
                                 [context](const Step &s) { return s.context == context; }));
    }

private:
    struct Step
    {
        qint64 due;
        quint64 serial;
        QPointer<QObject> context;
        std::function<void()> run;
    };
    QList<Step> m_pending;
    qint64 m_now = 0;
    quint64 m_serial = 0;
};

} // namespace TestSupport
