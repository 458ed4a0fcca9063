#pragma once

#include <functional>

class QObject;

// Delayed steps of the pages (retries, polls, countdown ticks, a toast's hiding): each
// tied to a context object, so a step whose owner is gone never runs. Tests replace the
// clock to move time on by hand.
namespace Delay {

using Scheduler = std::function<void(int delayMs, QObject *context, std::function<void()> run)>;

// Runs run delayMs later on the GUI thread, unless context is destroyed first.
void run(int delayMs, QObject *context, std::function<void()> run);
// Replaces the clock; an empty scheduler brings back QTimer.
void setScheduler(Scheduler scheduler);

} // namespace Delay
