#pragma once

#include <QFile>
#include <QString>
#include <cstdio>
#include <ctime>

// What the start-up children report to the benchmark that runs them: lines beginning
// with "BENCH ", with the moment on the monotonic clock the parent reads as well.
namespace StartupProbe {

inline qint64 nowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

inline void reportAt(const char *what, qint64 ns, const QString &value = QString())
{
    std::printf("BENCH %s %lld %s\n", what, qlonglong(ns), qPrintable(value));
    std::fflush(stdout);
}

inline void report(const char *what, const QString &value = QString())
{
    reportAt(what, nowNs(), value);
}

// The resident size in kB, from /proc/self/status.
inline qint64 residentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Whether a library whose file name contains part is mapped into this process.
inline bool mapped(const char *part)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(part);
}

} // namespace StartupProbe
