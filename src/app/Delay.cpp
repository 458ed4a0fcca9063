/*
 * Sends delayed steps to a replaceable scheduler kept in a function-local static, or to a QTimer
 * single shot when none is set.
 */
#include "app/Delay.h"

#include <QTimer>

namespace {
Delay::Scheduler &scheduler()
{
    static Delay::Scheduler s;
    return s;
}
} // namespace

void Delay::run(int delayMs, QObject *context, std::function<void()> run)
{
    if (scheduler())
        scheduler()(delayMs, context, std::move(run));
    else
        QTimer::singleShot(delayMs, context, std::move(run));
}

void Delay::setScheduler(Scheduler s)
{
    scheduler() = std::move(s);
}
