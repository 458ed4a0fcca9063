// The watch history panel against the fake service: the time from making the panel to its
// first page drawn with its posters, the time from scrolling to the end to the next page
// drawn, ten pages of 20 titles deep, the number of grid lines built for them, and the
// time to paint the panel (median and worst). Each time is printed with its ratio to a
// named floor. The fake service runs on its own thread, so the times are the client's.
#include "BenchSupport.h"
#include "Catalogue.h"
#include "ServerThread.h"
#include "account/RecentAndList.h"
#include "account/RecentGrid.h"
#include "app/Application.h"
#include "models/UserModels.h"
#include "net/ToModel.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

using namespace BenchSupport;

namespace {
// A response under a tenth of a second reads as immediate.
constexpr double kOpenFloorMs = 100.0;
constexpr int kPages = 10;

// Ten pages of 20 titles with posters, then an empty page.
QJsonObject historyPage(int page)
{
    QJsonArray items;
    for (int i = 0; page <= kPages && i < 20; ++i) {
        const int id = 1001 + ((page - 1) * 20 + i) % 100;
        items.append(QJsonObject{{"h_pos", QStringLiteral("/movie/h/%1.jpg").arg(id)},
                                 {"id", (page - 1) * 20 + i},
                                 {"score", "8.0"},
                                 {"movie_id", id},
                                 {"is_toplam", 0},
                                 {"name", QStringLiteral("فىلىم %1").arg(id)},
                                 {"labels", i % 4 == 1 ? "vip" : ""}});
    }
    return QJsonObject{
        {"total", kPages * 20}, {"last_page", kPages}, {"current_page", page}, {"per_page", 20}, {"data", items}};
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    isolate(home);
    QApplication app(argc, argv);
    ServerThread server([](DevServer &fake) {
        fake.setReplyKey(kReplyKey);
        fake.script(QStringLiteral("/tvapi/UserMovieControl/recentListMoreV2"), [&fake](const DevServer::Request &r) {
            return fake.ok(historyPage(qMax(1, r.query.queryItemValue(QStringLiteral("page")).toInt())));
        });
    });
    if (server.base().isEmpty()) {
        std::printf("the fake service could not listen\n");
        return 1;
    }
    const QSize window(1920, 1080);
    useFakeService(server.base(), window);
    const QString json = QString::fromUtf8(QJsonDocument(Catalogue::memberUser()).toJson(QJsonDocument::Compact));
    Application::keepUser(*toModel<UserData>(json), json);

    bool shown = true;
    QList<double> opens;
    for (int run = 0; run < 6; ++run) {
        QElapsedTimer timer;
        timer.start();
        RecentAndList panel(Binding<bool>::to(shown), QStringLiteral("recent"));
        panel.resize(window);
        panel.show();
        const bool ok = waitFor([&] { return panel.list() && visibleImagesShown(panel); }, 30000);
        panel.repaint();
        opens << double(timer.nsecsElapsed()) / 1e6;
        if (!ok) {
            std::printf("the panel did not load\n");
            return 1;
        }
    }
    const double warm = median(opens.mid(1));
    std::printf("panel made to its first page drawn: cold %.1f ms, warm median %.1f ms of %lld "
                "(%.2f× the %.0f ms instant-response floor)\n",
                opens.first(), warm, qlonglong(opens.size() - 1), warm / kOpenFloorMs, kOpenFloorMs);

    RecentAndList panel(Binding<bool>::to(shown), QStringLiteral("recent"));
    panel.resize(window);
    panel.show();
    waitFor([&] { return panel.list() && !panel.loading() && visibleImagesShown(panel); }, 30000);
    paintTimes(panel, "panel with its first 20 titles");
    QScrollBar *bar = panel.scroll()->verticalScrollBar();
    QList<double> pages;
    while (panel.hasMore()) {
        const qsizetype before = panel.list()->size();
        bar->setValue(0);
        waitFor([] { return false; }, 20);
        QElapsedTimer timer;
        timer.start();
        // Scrolled to the end: the loading row comes into view and asks for the next page.
        const bool ok = waitFor(
            [&] {
                bar->setValue(bar->maximum());
                return (panel.list()->size() > before || !panel.hasMore()) && !panel.loading() &&
                       visibleImagesShown(panel);
            },
            30000);
        panel.repaint();
        if (!ok) {
            std::printf("the next page did not come\n");
            return 1;
        }
        if (panel.list()->size() > before)
            pages << double(timer.nsecsElapsed()) / 1e6;
    }
    std::printf("end of the grid in view to the next page drawn: median %.1f ms of %lld pages "
                "(%.2f× the %.0f ms instant-response floor)\n",
                median(pages), qlonglong(pages.size()), median(pages) / kOpenFloorMs, kOpenFloorMs);
    const qsizetype lines = (panel.list()->size() + RecentGrid::kColumns - 1) / RecentGrid::kColumns;
    std::printf("grid lines built: %lld of %lld for %lld titles\n", qlonglong(panel.grid()->builtLines()),
                qlonglong(lines), qlonglong(panel.list()->size()));
    paintTimes(panel, "panel at the end of 200 titles");
    return 0;
}
