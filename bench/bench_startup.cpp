// Start-up against its floor, in the same run: process start to the first feed page drawn
// with every poster in sight (bench_startup_app, started as main.cpp starts the app, with
// fresh settings and caches each time), beside a bare Qt window's first paint plus the
// same three replies and the same images fetched over loopback (bench_startup_floor).
// Then the memory after ten feed pages against a bare window's resident memory plus the
// decoded bytes of the posters on screen. The children take the platform this runs under
// (offscreen unless QT_QPA_PLATFORM or DISPLAY say otherwise; run it under xvfb-run for X).
// Usage: bench_startup [runs]
#include "ServerThread.h"
#include "StartupProbe.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const QString kReplyKey = QStringLiteral("0123456789abcdef0123456789abcdef");

struct Run
{
    double ms = -1; // start to done
    QHash<QString, QStringList> values;
    QHash<QString, double> at; // ms from start to the first report of each kind
};

// The app's marks on the way to its first page, in the order they come: its window's first
// paint, the start-up gate closed, the home screen made, its first page of rows in, its
// first and last poster drawn, its slide-in ended (either may come first), everything in sight drawn.
const char *const kMilestones[] = {"window", "gateclosed", "home", "feed", "firstposter", "lastposter", "slid", "done"};

// The home screen's slide-in after the gate closes (Transitions::slideInFromBottom).
const int kSlideInMs = 300;

double median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

Run runChild(const QString &program, const QStringList &args, const QString &base,
             const QProcessEnvironment &inherited)
{
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral(".config/Tovrin"));
    QFile conf(home.path() + QStringLiteral("/.config/Tovrin/tovrin.conf"));
    if (conf.open(QIODevice::WriteOnly)) {
        conf.write(QStringLiteral("[service]\napi_base=%1\nstatic_base=%1\nagreements_base=%1\nprogress_base=%1\n"
                                  "reply_key=%2\n")
                       .arg(base, kReplyKey)
                       .toUtf8());
        conf.close();
    }
    QProcessEnvironment env = inherited;
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    const qint64 start = StartupProbe::nowNs();
    process.start(program, args);
    process.waitForFinished(120000);
    Run run;
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts.size() < 3 || parts.at(0) != "BENCH")
            continue;
        const QString what = QString::fromLatin1(parts.at(1));
        if (!run.at.contains(what))
            run.at.insert(what, double(parts.at(2).toLongLong() - start) / 1e6);
        if (what == QLatin1String("done"))
            run.ms = double(parts.at(2).toLongLong() - start) / 1e6;
        run.values[what].append(QString::fromUtf8(parts.mid(3).join(' ')));
    }
    return run;
}

} // namespace

int main(int argc, char *argv[])
{
    const QProcessEnvironment inherited = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment childEnv = inherited;
    if (!inherited.contains(QStringLiteral("QT_QPA_PLATFORM")) && !inherited.contains(QStringLiteral("DISPLAY")))
        childEnv.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    qputenv("QT_QPA_PLATFORM", "offscreen"); // this process only serves
    QGuiApplication app(argc, argv);
    const int runs = qMax(3, app.arguments().value(1, QStringLiteral("15")).toInt());
    ServerThread server([](DevServer &fake) { fake.setReplyKey(kReplyKey); });
    const QString dir = QCoreApplication::applicationDirPath();
    const QString appProgram = dir + QStringLiteral("/bench_startup_app");
    const QString floorProgram = dir + QStringLiteral("/bench_startup_floor");

    // A first run to learn which images the first page draws; the floor fetches the same.
    const Run first = runChild(appProgram, {}, server.base(), childEnv);
    const QStringList images = first.values.value(QStringLiteral("image"));
    if (first.ms < 0 || images.isEmpty()) {
        std::printf("the app did not draw its first page\n");
        return 1;
    }
    QList<double> appTimes;
    QList<double> floorTimes;
    QList<double> bareKb;
    QList<double> floorPainted;
    QHash<QString, QList<double>> marks;
    int gl = 0;
    for (int i = 0; i < runs; ++i) {
        const Run a = runChild(appProgram, {}, server.base(), childEnv);
        for (auto it = a.at.cbegin(); it != a.at.cend(); ++it)
            marks[it.key()] << it.value();
        const Run f = runChild(floorProgram, QStringList{server.base()} + images, server.base(), childEnv);
        if (a.ms > 0)
            appTimes << a.ms;
        if (f.ms > 0)
            floorTimes << f.ms;
        bareKb << f.values.value(QStringLiteral("bare")).value(0).toDouble();
        if (f.at.contains(QStringLiteral("bare")))
            floorPainted << f.at.value(QStringLiteral("bare"));
        gl += a.values.value(QStringLiteral("gl")).value(0) == QLatin1String("1");
    }
    const double appMs = median(appTimes);
    const double floorMs = median(floorTimes);
    std::printf("start-up to the first feed page drawn with its %lld posters: median %.0f ms of %lld; floor %.0f ms; "
                "ratio to floor %.2f (goal <= 1.5); GL driver loaded in %d of %d runs\n",
                qlonglong(images.size()), appMs, qlonglong(appTimes.size()), floorMs, appMs / floorMs, gl, runs);

    std::printf("  the app's way there (medians, ms from process start):");
    for (const char *mark : kMilestones)
        std::printf(" %s %.0f", mark, median(marks.value(QLatin1String(mark))));
    std::printf("\n  the floor's bare window painted at %.0f ms (median)\n", median(floorPainted));
    // The home screen's slide-in is required and the floor has none; this shows what it
    // costs. It is not the goal's figure.
    std::printf("  for reading only, not the goal: the app less its %d ms slide-in %.0f ms, %.2f x the floor\n",
                kSlideInMs, appMs - kSlideInMs, (appMs - kSlideInMs) / floorMs);

    const Run memory = runChild(appProgram, {QStringLiteral("--pages"), QStringLiteral("10")}, server.base(), childEnv);
    const double rss = memory.values.value(QStringLiteral("rss")).value(0).toDouble();
    const double decoded = memory.values.value(QStringLiteral("decoded")).value(0).toDouble();
    const double bare = median(bareKb);
    const double cached = memory.values.value(QStringLiteral("cached")).value(0).toDouble();
    // The breakdown first: the memory line stays the last one.
    const QStringList heap = memory.values.value(QStringLiteral("heap")).value(0).split(QLatin1Char(' '));
    if (heap.size() == 3) {
        std::printf("  memory, where it is: pictures of posters kept %.1f MB (those on screen %.1f MB); the allocator's "
                    "blocks in use %.1f MB, free but kept %.1f MB, mapped on their own %.1f MB\n",
                    memory.values.value(QStringLiteral("pictures")).value(0).toDouble() / 1024,
                    memory.values.value(QStringLiteral("framed")).value(0).toDouble() / 1024,
                    heap.at(0).toDouble() / 1024, heap.at(1).toDouble() / 1024, heap.at(2).toDouble() / 1024);
    }
    std::printf("memory after %s feed pages: %.0f MB resident (decoded images kept in memory %.0f MB); floor %.0f MB "
                "(bare window %.0f MB + posters on screen %.0f MB); ratio to floor %.2f (goal <= 1.5); web engine "
                "loaded: %s; GL driver loaded: %s\n",
                qPrintable(memory.values.value(QStringLiteral("pages")).value(0)), rss / 1024, cached / 1024,
                (bare + decoded) / 1024, bare / 1024, decoded / 1024, rss / (bare + decoded),
                memory.values.value(QStringLiteral("webengine")).value(0) == QLatin1String("1") ? "yes" : "no",
                memory.values.value(QStringLiteral("gl")).value(0) == QLatin1String("1") ? "yes" : "no");
    return 0;
}
