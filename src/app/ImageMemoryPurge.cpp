#include "app/ImageMemoryPurge.h"

#include "app/Consts.h"
#include "app/ImageMemory.h"
#include "app/Log.h"

#include <QFile>
#include <QObject>
#include <QTimer>
#include <cmath>

namespace {
bool g_pending = false;
// Bumped by reset, so a purge scheduled before it finds itself outdated.
unsigned g_generation = 0;
ImageMemoryPurge::FootprintSource g_footprint;
ImageMemoryPurge::Scheduler g_scheduler;

// Lives as long as the process: the delayed purge needs a context, and it is app-wide.
QObject *purgeContext()
{
    static QObject *context = new QObject;
    return context;
}

void scheduleOnTimer(int delayMs, std::function<void()> run)
{
    QTimer::singleShot(delayMs, purgeContext(), std::move(run));
}

// A double as it would print by default elsewhere in the log: shortest form, whole
// numbers keeping ".0" so the figure reads as megabytes with a fraction.
QString numberText(double value)
{
    QString text = QString::number(value, 'g', QLocale::FloatingPointShortest);
    if (std::isfinite(value) && !text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

void purge(unsigned generation)
{
    if (generation != g_generation)
        return;
    if (ImageMemory *memory = ImageMemory::instance())
        memory->clear();
    logLine(QStringLiteral("清理图片内存缓存 Mem:") + numberText(ImageMemoryPurge::footprintMB()));
    g_pending = false;
}
} // namespace

void ImageMemoryPurge::request()
{
    if (Consts::pageShowing)
        return;
    if (footprintMB() < kThresholdMB)
        return;
    if (g_pending)
        return;
    g_pending = true;
    const unsigned generation = g_generation;
    auto run = [generation] { purge(generation); };
    if (g_scheduler)
        g_scheduler(kDelayMs, run);
    else
        scheduleOnTimer(kDelayMs, run);
}

bool ImageMemoryPurge::pending()
{
    return g_pending;
}

double ImageMemoryPurge::footprintMB()
{
    return g_footprint ? g_footprint() : residentMB();
}

double ImageMemoryPurge::residentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return 0;
    // /proc files report a size of 0, so read to the end rather than by size.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (!line.startsWith("VmRSS:"))
            continue;
        const QList<QByteArray> fields = line.mid(6).simplified().split(' ');
        bool ok = false;
        const quint64 kib = fields.value(0).toULongLong(&ok);
        if (!ok || fields.value(1) != "kB")
            return 0;
        return double(kib) / 1024.0;
    }
    return 0;
}

void ImageMemoryPurge::setFootprintSource(FootprintSource source)
{
    g_footprint = std::move(source);
}

void ImageMemoryPurge::setScheduler(Scheduler scheduler)
{
    g_scheduler = std::move(scheduler);
}

void ImageMemoryPurge::reset()
{
    ++g_generation;
    g_pending = false;
    g_footprint = nullptr;
    g_scheduler = nullptr;
}

void Consts::clearImageMemory()
{
    ImageMemoryPurge::request();
}

double Consts::memoryFootprintMB()
{
    return ImageMemoryPurge::footprintMB();
}
