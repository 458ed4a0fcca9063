// Writes the fuzz targets' seed corpora: the fake service's replies for every record
// family (as the service sends them, some enciphered), the player page's usual message
// sequences, the texts address building meets, and HTTP replies as a server sends them
// (every framing, interim heads, gzip and deflate bodies). Run by hand after the fake service's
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
#include <zlib.h>

namespace {

// Larger replies only repeat the records of smaller ones and slow every run.
constexpr qsizetype kMaxSeedBytes = 48 * 1024;

// Corpus root from the command line. Each fuzz target gets a subfolder named after it.
QDir g_out;
// Raised by every save and printed at the end.
int g_written = 0;

// Creates the target's folder if needed and overwrites any seed of the same name, so a rerun
// refreshes the corpus in place. A file that cannot be opened stops the program through qFatal.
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

// Blocks in a local event loop until the reply finishes, so seeds are fetched one at a time in
// table order. Every request carries the member's token, so user-only endpoints answer with the
// member's lists.
QByteArray fetch(QNetworkAccessManager &nam, const QString &base, const QString &path)
{
    QNetworkRequest request(QUrl(base + path));
    request.setRawHeader("token", Catalogue::kMemberToken.toUtf8());
    QNetworkReply *reply = nam.get(request);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // An error reply's body is returned like any other; only an empty one is skipped by the
    // caller.
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return body;
}

// The family numbers are the order of the reply target's family table.
struct ReplySeed
{
    // Written as the seed's first byte.
    int family;
    const char *name;
    QString path;
};

void replySeeds(QNetworkAccessManager &nam, const QString &base)
{
    // Id of the first collection title in the demo list. If there is none it stays 0, and the
    // collection seed asks for id 0.
    int collection = 0;
    for (const DemoTitle &t : DemoTitles::all()) {
        if (t.toplam) {
            collection = t.id;
            break;
        }
    }
    const QString series = QString::number(DemoTitles::kSeries9);
    // Fetching pay-code makes a one-time order on the fake service. Id 999 is not in the price
    // table, so pay-code-refused gets the not-found answer.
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
        // Empty bodies and those over 48 KiB are reported on standard error and not saved.
        if (body.isEmpty() || body.size() > kMaxSeedBytes) {
            std::fprintf(stderr, "skipped %s (%lld bytes)\n", seed.name, qlonglong(body.size()));
            continue;
        }
        // As received over GET, and with the target enciphering "data" itself.
        save(QStringLiteral("fuzz_reply"), QString::fromLatin1(seed.name),
             QByteArray(1, char(seed.family)) + char(0x00) + body);
        // Each seed is the family byte, an options byte, then the body. The two copies differ only
        // in the options byte: 0x00, or 0x10 for the enciphering variant.
        save(QStringLiteral("fuzz_reply"), QString::fromLatin1(seed.name) + QStringLiteral("-enciphered"),
             QByteArray(1, char(seed.family)) + char(0x10) + body);
    }
    // The envelope's other roads: POST, a refused session, a failed service, no answer.
    const QByteArray plain = R"({"code":1,"msg":"ok","isJiami":0,"data":{}})";
    // Family 0 here, with the options byte that the reply target reads for each named case.
    save(QStringLiteral("fuzz_reply"), QStringLiteral("post-empty-data"), QByteArray("\x00\x01", 2) + plain);
    save(QStringLiteral("fuzz_reply"), QStringLiteral("status-401"), QByteArray("\x00\x2a", 2) + plain);
    save(QStringLiteral("fuzz_reply"), QStringLiteral("code-401"),
         QByteArray("\x00\x20", 2) + R"({"code":401,"msg":"expired","isJiami":0,"data":null})");
    save(QStringLiteral("fuzz_reply"), QStringLiteral("status-503"), QByteArray("\x00\x0c", 2) + plain);
    // Only the two option bytes, with no body at all.
    save(QStringLiteral("fuzz_reply"), QStringLiteral("no-answer"), QByteArray("\x00\x0e", 2));
}

// Each seed is newline-separated lines. An event name may be followed by a tab and its JSON, some
// lines start with "#" or "!", and the bodies seed holds whole JSON messages, some not objects at
// all.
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
    // Values of the wrong type or range: a negative duration, 1e308, a duration as a string,
    // non-JSON text, an array, and a null rate.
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
    // 200 bytes of 'Q', a long input for the drawn code.
    save(target, QStringLiteral("drawn-long"), QByteArray(1, 4) + QByteArray(200, 'Q'));
}

// body in gzip's coding (windowBits 16 + 15) or zlib's, which "deflate" means over HTTP.
QByteArray compressed(const QByteArray &body, int windowBits)
{
    // Zero-initialised, so zalloc, zfree and opaque are null and zlib uses its default allocator.
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        qFatal("deflateInit2 failed");
    // deflateBound gives the largest output possible for this input size, so a single Z_FINISH
    // call must end the stream. Any other result stops the program.
    QByteArray out(qsizetype(deflateBound(&z, uLong(body.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.data()));
    z.avail_in = uInt(body.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    if (deflate(&z, Z_FINISH) != Z_STREAM_END)
        qFatal("deflate failed");
    // Trimmed to the bytes actually written.
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return out;
}

// In the HTTP target's input 0xFE n c stands for n * 256 copies of c; a plain 0xFE is
// written 0xFE 0x00.
QByteArray escapedForHttp(const QByteArray &bytes)
{
    // Each 0xFE gets a following 0 byte, so the target reads it back as one literal 0xFE; all
    // other bytes are copied unchanged. Only save2 applies this escaping, while the bound seeds
    // below write run escapes by hand.
    QByteArray out;
    for (const char c : bytes) {
        out.append(c);
        if (static_cast<unsigned char>(c) == 0xFE)
            out.append('\0');
    }
    return out;
}

// Chunk sizes are lowercase hex with no extension. A 20-byte body cut by 9 gives chunks of 9, 9
// and 2, then the zero chunk and an empty trailer section. An empty body gives only the
// terminator.
QByteArray chunkedBody(const QByteArray &body, qsizetype chunk)
{
    QByteArray out;
    for (qsizetype i = 0; i < body.size(); i += chunk) {
        const QByteArray piece = body.mid(i, chunk);
        out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
    }
    return out + "0\r\n\r\n";
}

void httpReplySeeds()
{
    const QString target = QStringLiteral("fuzz_http_reply");
    // Byte 0: bit 0 a HEAD request, bit 1 the connection closes after the last byte;
    // byte 1 seeds the uneven cuts.
    const auto save2 = [&target](const char *name, char options, const QByteArray &reply) {
        // Options byte, then 0x5a as the cut seed, then the escaped reply.
        save(target, QString::fromLatin1(name), QByteArray(1, options) + char(0x5a) + escapedForHttp(reply));
    };
    const QByteArray json = R"({"code":1,"msg":"ok","data":{"name":"ياخشى"},"isJiami":0})";
    const QByteArray ok = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n";
    // Counts json's bytes, so the non-ASCII name adds its UTF-8 length, not its character count.
    const QByteArray length = "Content-Length: " + QByteArray::number(json.size()) + "\r\n";
    save2("length", 0, ok + length + "\r\n" + json);
    save2("length-closes", 0, ok + "Connection: close\r\n" + length + "\r\n" + json);
    // The bytes after the counted body form a second, body-less reply on the same connection.
    save2("length-then-next-reply", 0,
          ok + length + "\r\n" + json + "HTTP/1.1 204 No Content\r\n\r\n");
    // json is split after 7 bytes. The first chunk carries an extension, the second has its hex
    // size followed by a space and an extension, and two trailer fields follow the zero chunk.
    save2("chunked-with-trailers", 0,
          ok + "Transfer-Encoding: chunked\r\n\r\n" + "7;part=1\r\n" + json.left(7) + "\r\n" +
              QByteArray::number(json.size() - 7, 16) + " ; last\r\n" + json.mid(7) +
              "\r\n0\r\nX-Checksum: 0f3a\r\nX-Served-By: fake\r\n\r\n");
    save2("continue-then-ok", 0,
          "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\nX-A: 1\r\n\r\n" + ok + length + "\r\n" +
              json);
    // A 204 that announces a length but carries no body.
    save2("no-content", 0, "HTTP/1.1 204 No Content\r\nContent-Length: 12\r\n\r\n");
    // A 304 that announces chunked coding but sends no chunks.
    save2("not-modified", 0, "HTTP/1.1 304 Not Modified\r\nETag: \"p1\"\r\nTransfer-Encoding: chunked\r\n\r\n");
    // Options bit 0: the head announces a body that a HEAD reply does not carry.
    save2("head-request", 1, ok + length + "\r\n");
    // Options bit 1 with HTTP/1.0 and no length, so the body runs until the connection closes.
    save2("to-the-close", 2, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n" + json);
    save2("keep-alive-1.0", 0, "HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\n" + length + "\r\n" + json);
    // Bare LF line ends, a folded continuation line, a line without a colon, a space before a
    // colon, and Set-Cookie repeated in two letter cases.
    save2("folded-and-odd-fields", 0,
          "HTTP/1.1 200 OK\nX-A: one\n  two\nnot a field\nX-B :bad\nSet-Cookie: a=1\nset-cookie: b=2\n" +
              length + "\n" + json);
    // 16 + MAX_WBITS asks zlib for the gzip wrapper; plain MAX_WBITS gives the zlib wrapper that
    // HTTP's deflate uses.
    const QByteArray gzip = compressed(json, 16 + MAX_WBITS);
    save2("gzip-length", 0,
          ok + "Content-Encoding: gzip\r\nContent-Length: " + QByteArray::number(gzip.size()) + "\r\n\r\n" + gzip);
    save2("gzip-chunked", 0,
          ok + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedBody(gzip, 9));
    // The 3000 leading 'a' bytes compress to very little, so the deflate body is far smaller than
    // the text it expands to.
    const QByteArray zlib = compressed(QByteArray(3000, 'a') + json, MAX_WBITS);
    save2("deflate-to-the-close", 2, ok + "Content-Encoding: deflate\r\n\r\n" + zlib);
    // Members one after another (one of them empty), and what may not follow an end.
    const QByteArray members = compressed(json.left(20), 16 + MAX_WBITS) + compressed({}, 16 + MAX_WBITS) +
                               compressed(json.mid(20), 16 + MAX_WBITS);
    // Three gzip members, the middle one made from empty input, cut into 11-byte chunks.
    save2("gzip-members-chunked", 0,
          ok + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" + chunkedBody(members, 11));
    // A complete gzip stream followed by bytes that are not a gzip member.
    save2("gzip-member-then-junk", 2, ok + "Content-Encoding: gzip\r\n\r\n" + gzip + "junk");
    // A complete zlib stream followed by a gzip stream under the same deflate coding.
    save2("deflate-then-gzip", 2, ok + "Content-Encoding: deflate\r\n\r\n" + zlib + gzip);
    // The bounds: a head just within its bound, one past it, and trailers without end.
    const QByteArray filler = "\xfe\xfe" "a"; // 0xFE 0xFE 'a': 254 * 256 bytes of 'a'
    // These seeds use the run escape, so they go through save rather than save2. One filler stands
    // for 65024 bytes of 'a' and two for 130048, with cut bytes 0x17 and 0x33 instead of 0x5a.
    save(target, QStringLiteral("head-near-the-bound"),
         QByteArray(1, 0) + char(0x17) + "HTTP/1.1 200 OK\r\nX-Filler: " + filler + "\r\nContent-Length: 1\r\n\r\nx");
    save(target, QStringLiteral("head-past-the-bound"),
         QByteArray(1, 0) + char(0x17) + "HTTP/1.1 200 OK\r\nX-Filler: " + filler + filler + "\r\n\r\n");
    // The escape "\xfe\x10" followed by 'e' stands for 16 * 256 = 4096 'e' bytes inside the chunk
    // extension.
    save(target, QStringLiteral("long-chunk-line"),
         QByteArray(1, 0) + char(0x33) + "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1;" + "\xfe\x10" "e" +
             "\r\nx\r\n0\r\n\r\n");
    // Two filler-sized trailer fields after the zero chunk.
    save(target, QStringLiteral("trailers-without-end"),
         QByteArray(1, 0) + char(0x33) + "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\nX-T: " +
             filler + "\r\nX-U: " + filler + "\r\n\r\n");
}

} // namespace

int main(int argc, char **argv)
{
    // Must exist before the network manager and the event loops in fetch.
    QCoreApplication app(argc, argv);
    // Exit status 2 for a wrong argument count, before anything is written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds <corpus folder>\n");
        return 2;
    }
    g_out = QDir(QString::fromLocal8Bit(argv[1]));
    // Resets the client state first, so the fetched replies do not depend on an earlier run.
    TestSupport::resetAppState();
    // Held until main returns, so the fake service answers throughout replySeeds. The remaining
    // seed groups are built locally and need no service.
    const auto server = TestSupport::startFakeService();
    QNetworkAccessManager nam;
    replySeeds(nam, server->baseUrl());
    pageMessageSeeds();
    addressSeeds();
    httpReplySeeds();
    // The count covers every seed written, two per fetched reply plus the fixed ones.
    std::fprintf(stderr, "%d seeds written\n", g_written);
    return 0;
}
