// Decoding a large home tab page with toModel against parsing the same text with
// QJsonDocument alone. Prints both times (median of many runs) and their ratio.
#include "app/Log.h"
#include "models/HomeModels.h"
#include "net/ToModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// A page as the service sends it: every key of a row and of a tile present, Uyghur names.
QString homePage(int rows, int tilesPerRow)
{
    // Builds the page as one top-level array of rows, each row an object whose "data" array holds
    // its tiles; with 40 rows of 12 tiles that makes 480 tile objects.
    QJsonArray list;
    for (int r = 0; r < rows; ++r) {
        QJsonArray tiles;
        for (int t = 0; t < tilesPerRow; ++t) {
            // The id stays distinct only while tilesPerRow is under 100; for example row 3, tile 7
            // gives id 307, mid 70307 and movie_id 80307.
            const int id = r * 100 + t;
            tiles.append(QJsonObject{{"labels", "vip"},
                                     {"cur_set", 12},
                                     {"id", id},
                                     {"mid", 70000 + id},
                                     {"movie_id", 80000 + id},
                                     {"is_toplam", t % 2},
                                     {"src1", QStringLiteral("/movie/poster/%1.jpg").arg(id)},
                                     {"type", 2},
                                     {"name", QStringLiteral("قەشقەر ھېكايىسى %1").arg(id)},
                                     {"max_set", 24},
                                     {"extra", QJsonValue()},
                                     {"src2", "/movie/b.jpg"},
                                     {"icon", "/cdn/i.png"},
                                     {"p_id", 3},
                                     {"url", "https://x.example/a"},
                                     {"params", QStringLiteral("id=%1&t=2").arg(70000 + id)},
                                     {"color", "#FF0000"},
                                     {"open_type", 2},
                                     {"sort", t},
                                     {"src3", "/movie/c.jpg"}});
        }
        // Each row's data_limit equals its tile count, and ui_type cycles through 1 to 20 as r
        // grows.
        list.append(QJsonObject{{"name", QStringLiteral("ئالاھىدە تەۋسىيە %1").arg(r)},
                                {"more_url", "/more/1"},
                                {"extra", QJsonObject{{"type", 3}}},
                                {"ui_type", 1 + r % 20},
                                {"src", "/cdn/line.png"},
                                {"data_limit", tilesPerRow},
                                {"sort", r},
                                {"more_params", "id=1"},
                                {"id", 1000 + r},
                                {"no_child", 0},
                                {"data_params", "cat=2"},
                                {"open_type", 1},
                                {"data_type", "movie"},
                                {"data", tiles},
                                {"data_method", "list"}});
    }
    // The JSON is serialized compactly and turned back into a QString, so both timed sides start
    // from the same text, as toModel does.
    return QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
}

// The vector is taken by value, so sorting leaves the caller's times in run order. For an even
// count this takes the upper middle. It is only called with runs entries, and runs is at least 1.
double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int rows = 40;
    const int tiles = 12;
    // The first argument sets the run count. A non-number gives toInt 0, which is clamped to 1.
    // The default of 301 is odd, so the median is one real sample.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 301;
    const QString text = homePage(rows, tiles);

    // Both sides start from the same QString, as toModel does, and hand back what they
    // made; it is freed after the clock stops, so neither side pays for its teardown.
    auto bareParse = [&] { return QJsonDocument::fromJson(text.toUtf8()); };
    auto decode = [&] { return toModelList<HomeItem>(text); };
    {
        // A single untimed check runs before the loop: the decode must succeed and both sides must
        // see all 40 rows; otherwise no figures are printed and the exit status is 1.
        const auto decoded = decode();
        if (!decoded || decoded->size() != rows || bareParse().array().size() != rows) {
            std::fprintf(stderr, "the page did not decode\n");
            return 1;
        }
    }

    std::vector<double> parseMs;
    std::vector<double> decodeMs;
    QElapsedTimer timer;
    qsizetype sink = 0;
    for (int i = 0; i < runs; ++i) { // interleaved, so both see the same machine state
        timer.start();
        const QJsonDocument doc = bareParse();
        parseMs.push_back(timer.nsecsElapsed() / 1e6);
        timer.start();
        const auto decoded = decode();
        decodeMs.push_back(timer.nsecsElapsed() / 1e6);
        // Both results are read only after their clocks stop, and their sum decides the exit
        // status, so each run's output is used.
        sink += doc.array().size() + decoded->size();
    }
    const double parse = medianOf(parseMs);
    const double full = medianOf(decodeMs);
    // This is the UTF-8 byte count, so each Uyghur letter counts as more than one byte.
    std::printf("home page: %d rows x %d tiles, %lld bytes of JSON, %d runs (median)\n", rows, tiles,
                static_cast<long long>(text.toUtf8().size()), runs);
    std::printf("QJsonDocument parse only : %8.3f ms\n", parse);
    std::printf("toModel<HomeItem> decode : %8.3f ms\n", full);
    // The ratio shows how much decoding adds to parsing alone; for example, parse 2.0 ms and
    // decode 2.8 ms give 1.40, within the 1.5 target.
    std::printf("ratio decode / parse     : %8.2f (target <= 1.5)\n", full / parse);
    return sink > 0 ? 0 : 1;
}
