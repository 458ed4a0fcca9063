// Writes the fuzz targets' seed corpora: the fake service's replies for every record
// family (as the service sends them, some enciphered), the player page's usual message
// sequences, and the texts address building meets. Run by hand after the fake service's
// replies change:  fuzz_seeds fuzz/corpus
#include "Catalogue.h"
#include "DemoTitles.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <cstdio>

namespace {

// Larger replies only repeat the records of smaller ones and slow every run.
constexpr qsizetype kMaxSeedBytes = 48 * 1024;

QDir g_out;
int g_written = 0;

void save(const QString &target, const QString &name, const QByteArray &bytes)
{
    QDir dir(g_out.filePath(target));
    dir.mkpath(QStringLiteral("."));
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write(bytes);
    ++g_written;
}

QByteArray fetch(QNetworkAccessManager &nam, const QString &base, const QString &path)
{
    QNetworkRequest request(QUrl(base + path));
    request.setRawHeader("token", Catalogue::kMemberToken.toUtf8());
    QNetworkReply *reply = nam.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

// The family numbers are the order of the reply target's family table.
struct ReplySeed
{
    int family;
    const char *name;
    QString path;
};

void replySeeds(QNetworkAccessManager &nam, const QString &base)
{
    int collection = 0;
    for (const DemoTitle &t : DemoTitles::all()) {
        if (t.toplam) {
            collection = t.id;
            break;
        }
    }
    const QString series = QString::number(DemoTitles::kSeries9);
    const QList<ReplySeed> seeds{
        {0, "user", QStringLiteral("/tvapi/UserController/refreshInfo")},
        {1, "pay-code", QStringLiteral("/tvapi/usercontroller/makePayQr?type=vip&id=11")},
        {1, "pay-code-refused", QStringLiteral("/tvapi/usercontroller/makePayQr?type=vip&id=999")},
        {2, "recent", QStringLiteral("/tvapi/UserMovieControl/recentListMoreV2?page=1&limit=12")},
        {2, "favourites", QStringLiteral("/tvapi/UserMovieControl/getFavoriteListMoreV2?page=1&limit=12")},
        {3, "categories", QStringLiteral("/tvapi/Index/getCats")},
        {4, "search-start", QStringLiteral("/tvapi/Index/searchInfo")},
        {5, "home-page1", QStringLiteral("/tvapi/Index/getTabData?id=1&page=1")},
        {5, "home-page2", QStringLiteral("/tvapi/Index/getTabData?id=2&page=2")},
        {6, "play-qualities", QStringLiteral("/tvapi/MovieController/getUrlInfoV2?id=") + series +
                                  QStringLiteral("&set_id=1&quality=")},
        {7, "studio", QStringLiteral("/tvapi/Studios/getDetail?id=201")},
        {8, "prices", QStringLiteral("/tvapi/index/vipPriceListV2")},
        {9, "search-results", QStringLiteral("/tvapi/Index/searchV2?page=1&limit=24&text=%D9%82")},
        {10, "rank", QStringLiteral("/tvapi/RankController/getRanked?page=1&limit=20&type=1")},
        {11, "filter-results", QStringLiteral("/tvapi/MovieController/filterMovie?page=1&limit=30")},
        {11, "studio-titles", QStringLiteral("/tvapi/Studios/getMovies?limit=20&page=1&id=201&type=1")},
        {12, "comments", QStringLiteral("/tvapi/MovieController/getCommentsV2?movie_id=") + series +
                             QStringLiteral("&page=1&limit=20&type=comment")},
        {12, "bullet-comments", QStringLiteral("/tvapi/MovieController/getCommentsV2?movie_id=") + series +
                                    QStringLiteral("&page=1&limit=20&type=danmu")},
        {13, "filter-choices", QStringLiteral("/tvapi/MovieController/getFIlterData")},
        {14, "detail", QStringLiteral("/tvapi/MovieController/getDetailV4?id=") + series +
                           QStringLiteral("&set_index=1")},
        {15, "collection", QStringLiteral("/tvapi/MovieController/getCollection?id=") + QString::number(collection)},
    };
    for (const ReplySeed &seed : seeds) {
        const QByteArray body = fetch(nam, base, seed.path);
        if (body.isEmpty() || body.size() > kMaxSeedBytes) {
            std::fprintf(stderr, "skipped %s (%lld bytes)\n", seed.name, qlonglong(body.size()));
            continue;
        }
        // As received over GET, and with the target enciphering "data" itself.
        save(QStringLiteral("fuzz_reply"), QString::fromLatin1(seed.name),
             QByteArray(1, char(seed.family)) + char(0x00) + body);
        save(QStringLiteral("fuzz_reply"), QString::fromLatin1(seed.name) + QStringLiteral("-enciphered"),
             QByteArray(1, char(seed.family)) + char(0x10) + body);
    }
    // The envelope's other roads: POST, a refused session, a failed service, no answer.
    const QByteArray plain = R"({"code":1,"msg":"ok","isJiami":0,"data":{}})";
    save(QStringLiteral("fuzz_reply"), QStringLiteral("post-empty-data"), QByteArray("\x00\x01", 2) + plain);
    save(QStringLiteral("fuzz_reply"), QStringLiteral("status-401"), QByteArray("\x00\x2a", 2) + plain);
    save(QStringLiteral("fuzz_reply"), QStringLiteral("code-401"),
         QByteArray("\x00\x20", 2) + R"({"code":401,"msg":"expired","isJiami":0,"data":null})");
    save(QStringLiteral("fuzz_reply"), QStringLiteral("status-503"), QByteArray("\x00\x0c", 2) + plain);
    save(QStringLiteral("fuzz_reply"), QStringLiteral("no-answer"), QByteArray("\x00\x0e", 2));
}

void pageMessageSeeds()
{
    const QString target = QStringLiteral("fuzz_page_messages");
    save(target, QStringLiteral("load-and-play"),
         "#0\n#1\nplayer_create_finish\n"
         "durationchange\t{\"duration\":1500,\"currentTime\":0}\n"
         "playing\ntimeupdate\t{\"currentTime\":12.5}\nwaiting\nplaying\n"
         "timeupdate\t{\"currentTime\":1499.2}\nended\n");
    save(target, QStringLiteral("seek-and-pause"),
         "#1\ndurationchange\t{\"duration\":600.5,\"currentTime\":30}\nseeking\n"
         "timeupdate\t{\"currentTime\":300}\nseeked\npause\nplaying\n!forward\n!back\n");
    save(target, QStringLiteral("mute-and-rate"),
         "mute\t{\"is_mute\":true}\nmute\t{\"is_mute\":0}\nratechange\t{\"playbackRate\":1.5}\n"
         "ratechange\t{\"playbackRate\":0.75}\n!mute\n!speed\n!speed\n");
    save(target, QStringLiteral("bodies"),
         "{\"action\":\"durationchange\",\"event\":\"{\\\"duration\\\":90,\\\"currentTime\\\":5}\"}\n"
         "{\"action\":\"timeupdate\",\"event\":{\"currentTime\":10}}\n[1,2]\n\"text\"\n{\"action\":7}\n");
    save(target, QStringLiteral("panels-and-close"),
         "#1\n!episodes\n!quality\n!tap\n!track\ntimeupdate\t{\"currentTime\":9}\n!track\n!close\n"
         "playing\n#1\nended\n");
    save(target, QStringLiteral("odd-fields"),
         "durationchange\t{\"duration\":-5,\"currentTime\":1e308}\ndurationchange\t{\"duration\":\"90\"}\n"
         "timeupdate\tnot json\ntimeupdate\t[]\nratechange\t{\"playbackRate\":null}\n#2\n#9\n");
}

void addressSeeds()
{
    const QString target = QStringLiteral("fuzz_addresses");
    // Byte 0 picks the check: 0 image parameters, 1 service path, 2 search query,
    // 3 code address, 4 drawn code.
    save(target, QStringLiteral("params-size"), QByteArray(1, 0) + "w=300&h=450\n/movie/p1.jpg");
    save(target, QStringLiteral("params-query"), QByteArray(1, 0) + "id=7001&t=2\nhttps://x.example/a?x=1");
    save(target, QStringLiteral("params-odd"), QByteArray(1, 0) + "w=&=&&h=1e400&w=nan\n");
    save(target, QStringLiteral("path-media"), QByteArray(1, 1) + "//movie//p1.jpg");
    save(target, QStringLiteral("path-api"), QByteArray(1, 1) + "tvapi/Index/more?id=1&x=a b#frag");
    save(target, QStringLiteral("path-authority"), QByteArray(1, 1) + "@evil.example:80/x\\y%zz[::1]");
    save(target, QStringLiteral("query-plain"), QByteArray(1, 2) + "قەشقەر");
    save(target, QStringLiteral("query-marks"), QByteArray(1, 2) + "a&b=c+d#e%20f?g/h");
    save(target, QStringLiteral("code-address"), QByteArray(1, 3) + "aHR0cHM6Ly9wYXkuZXhhbXBsZS9xci8xMjM_YT0x");
    save(target, QStringLiteral("code-odd"), QByteArray(1, 3) + "a-_b==c*d");
    save(target, QStringLiteral("drawn-pay-address"), QByteArray(1, 4) + "weixin://wxpay/bizpayurl?pr=AbC123x");
    save(target, QStringLiteral("drawn-long"), QByteArray(1, 4) + QByteArray(200, 'Q'));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1]));
    TestSupport::resetAppState();
    const auto server = TestSupport::startFakeService();
    QNetworkAccessManager nam;
    replySeeds(nam, server->baseUrl());
    pageMessageSeeds();
    addressSeeds();
    std::fprintf(stderr, "%d seeds written\n", g_written);
    return 0;
}
