// The player against the in-process fake service with Chromium, offscreen: the time from
// the play tap (the page made and shown) to the web player's "player_create_finish", for
// the first player of the process (cold: the web engine starts) and the second (warm),
// and the resident memory before the first player, while it plays and after each close,
// ten opens and closes in all. Memory is this process's and that of the web engine's
// helper processes, which a closed player's off-the-record profile should give back.
#include "BenchSupport.h"
#include "PlayerBench.h"
#include "ServerThread.h"
#include "player/PlayerPage.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

using namespace BenchSupport;

namespace {
constexpr int kRounds = 10;
constexpr int kStartTimeoutMs = 120000;

// Resident size of a process in MB, from /proc; 0 when it is gone.
double rssMB(const QString &pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// This process and every process below it (the web engine's helpers), and how many
// helpers there are.
double treeRssMB(int *helpers = nullptr)
{
    QHash<QString, QStringList> children;
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        const QList<QByteArray> fields = text.mid(close + 2).split(' ');
        if (fields.size() > 1)
            children[QString::fromLatin1(fields.at(1))].append(pid);
    }
    double total = 0;
    QStringList todo{QString::number(::getpid())};
    int count = -1;
    while (!todo.isEmpty()) {
        const QString pid = todo.takeFirst();
        total += rssMB(pid);
        todo += children.value(pid);
        ++count;
    }
    if (helpers)
        *helpers = count;
    return total;
}
} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    isolate(home);
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);

    ServerThread server(PlayerBench::setUpService);
    if (server.base().isEmpty()) {
        std::fprintf(stderr, "the fake service could not listen\n");
        return 1;
    }
    const QSize window(1920, 1080);
    PlayerBench::useService(server.base(), window);

    QWidget host;
    host.resize(window);
    host.show();
    waitFor([] { return false; }, 200);
    const double before = treeRssMB();
    std::printf("resident before the first player: %.1f MB (process %.1f MB)\n", before,
                rssMB(QString::number(::getpid())));

    QList<double> afterClose;
    for (int round = 1; round <= kRounds; ++round) {
        bool show = true;
        QElapsedTimer timer;
        timer.start();
        auto *page = new PlayerPage(Binding<bool>::to(show), PlayerBench::episodeOne(), &host);
        page->setGeometry(host.rect());
        page->show();
        if (!waitFor([page] { return !page->webLoading(); }, kStartTimeoutMs)) {
            std::fprintf(stderr, "round %d: the web player never reported its player\n", round);
            return 1;
        }
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (round == 1)
            std::printf("play tap to player_create_finish, cold: %.0f ms\n", ms);
        else if (round == 2)
            std::printf("play tap to player_create_finish, warm: %.0f ms\n", ms);
        waitFor([page] { return page->currentTime() >= 1; }, 10000);
        if (round == 1)
            std::printf("resident while playing: %.1f MB\n", treeRssMB());
        page->closePlayer();
        // As in the app: the page goes once it has slid out.
        waitFor([] { return false; }, 300);
        delete page;
        // The engine's helpers wind down after the profile goes.
        waitFor([] { return false; }, 1500);
        int helpers = 0;
        afterClose.append(treeRssMB(&helpers));
        std::printf("resident after close %d: %.1f MB (process %.1f MB, %d helper processes)\n", round,
                    afterClose.last(), rssMB(QString::number(::getpid())), helpers);
    }
    std::printf("resident after the tenth close: %.1f MB, %.1f MB above the first close, %.1f MB above start\n",
                afterClose.last(), afterClose.last() - afterClose.first(), afterClose.last() - before);
    return 0;
}
