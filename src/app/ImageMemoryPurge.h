#pragma once

#include <functional>

// The rule behind Consts::clearImageMemory: a purge of the decoded-image memory when the
// process has grown to 300 MB resident, delayed so that a fast scroll, where many images
// leave the screen together, costs one purge. The footprint and the delay are
// replaceable so tests can drive the rule without growing the process or waiting.
class ImageMemoryPurge
{
public:
    ImageMemoryPurge() = delete;

    static constexpr double kThresholdMB = 300;
    static constexpr int kDelayMs = 1500;

    using FootprintSource = std::function<double()>;
    using Scheduler = std::function<void(int delayMs, std::function<void()> run)>;

    static void request();
    static bool pending();
    static double footprintMB();

    // The resident size of this process from /proc/self/status (VmRSS), in MB; 0 when it
    // cannot be read.
    static double residentMB();

    static void setFootprintSource(FootprintSource source);
    static void setScheduler(Scheduler scheduler);
    // Default sources, nothing pending; a purge scheduled before is dropped.
    static void reset();
};
