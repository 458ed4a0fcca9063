// The demo catalogue of the fake service, fetched over loopback the way the client fetches
// it and decoded with the client's own records, so the catalogue cannot drift from them.
#include "Catalogue.h"
#include "DemoTitles.h"
#include "HomeFeed.h"
#include "LoginCatalogue.h"
#include "VipCatalogue.h"
#include "app/Consts.h"
#include "app/StringExt.h"
#include "models/DetailModels.h"
#include "models/FilterStudioModels.h"
#include "models/HomeModels.h"
#include "models/PageModels.h"
#include "models/PlayModels.h"
#include "models/UserModels.h"
#include "net/Http.h"
#include "net/JsonText.h"
#include "net/ToModel.h"
#include "support/FaultCase.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QSvgRenderer>
#include <QTcpSocket>
#include <QTest>
#include <limits>

namespace {

// The reply to a request that send makes with the callback it is given.
template <typename Send> Http::Reply answerTo(const QString &path, Send send)
{
    bool done = false;
    Http::Reply reply;
    QObject context;
    send(&context, [&](const Http::Reply &r) {
        reply = r;
        done = true;
    });
    if (!QTest::qWaitFor([&done] { return done; }, 15000))
        qWarning("no answer for %s", qPrintable(path));
    return reply;
}

Http::Reply get(const QString &path)
{
    return answerTo(path, [&path](QObject *context, Http::Callback callback) {
        Http::get(path, context, std::move(callback));
    });
}

Http::Reply post(const QString &path, const Http::Params &params)
{
    return answerTo(path, [&](QObject *context, Http::Callback callback) {
        Http::post(path, params, context, std::move(callback));
    });
}

// The user record in a reply's "data", as the client decodes it.
std::optional<UserData> userIn(const Http::Reply &reply)
{
    if (!reply || reply->value(QStringLiteral("code")).toInt() != 1)
        return std::nullopt;
    return toModel<UserData>(dictToJsonText(reply->value(QStringLiteral("data")).toObject()));
}

struct Raw
{
    int status = 0;
    QByteArray body;
    QByteArray contentType;
    QByteArray cacheControl;
    QByteArray etag;
};

// A plain fetch of a full address, as the image loader makes it.
Raw fetchRaw(const QString &url, const QList<QPair<QByteArray, QByteArray>> &headers = {})
{
    static QNetworkAccessManager manager;
    QNetworkRequest request{QUrl(url)};
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = manager.get(request);
    if (!QTest::qWaitFor([reply] { return reply->isFinished(); }, 15000))
        qWarning("no answer for %s", qPrintable(url));
    Raw raw;
    raw.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    raw.body = reply->readAll();
    raw.contentType = reply->rawHeader("Content-Type");
    raw.cacheControl = reply->rawHeader("Cache-Control");
    raw.etag = reply->rawHeader("ETag");
    reply->deleteLater();
    return raw;
}

QJsonObject rawEnvelope(const QString &url)
{
    return QJsonDocument::fromJson(fetchRaw(url).body).object();
}

// One page of a category's feed, requested as the tab feed builds its address.
struct FeedPage
{
    bool ok = false;
    qint64 currentPage = 0;
    QList<HomeItem> rows;
    QJsonArray raw;
};

FeedPage feedPage(qint64 categoryId, int page, qint64 lastId)
{
    QString path = QStringLiteral("/tvapi/Index/getTabData?id=%1&page=%2").arg(categoryId).arg(page);
    if (lastId >= 1)
        path = appendParams(QStringLiteral("last_id=%1").arg(lastId), path);
    FeedPage out;
    const Http::Reply reply = get(path);
    if (!reply || reply->value(QStringLiteral("code")).toInt() != 1)
        return out;
    const QJsonObject data = reply->value(QStringLiteral("data")).toObject();
    out.raw = data.value(QStringLiteral("data")).toArray();
    out.currentPage = data.value(QStringLiteral("current_page")).toInteger(-1);
    const auto rows = toModelList<HomeItem>(anyArrayToJsonText(out.raw));
    if (!rows)
        return out;
    out.rows = *rows;
    out.ok = true;
    return out;
}

// The id the next request carries as "last_id": that of the page's last ui_type 20 row.
qint64 lastFeedRowId(const QList<HomeItem> &rows)
{
    qint64 id = 0;
    for (const HomeItem &row : rows) {
        if (row.uiType == 20)
            id = row.id;
    }
    return id;
}

QStringList imagePathsOf(const QList<HomeItem> &rows)
{
    QStringList out;
    for (const HomeItem &row : rows) {
        if (!row.src.isEmpty())
            out.append(row.src);
        for (const ChildItem &tile : row.data.value_or(QList<ChildItem>{})) {
            if (tile.src1)
                out.append(*tile.src1);
            if (tile.icon)
                out.append(*tile.icon);
            if (tile.labels && !tile.labels->isEmpty())
                out.append(Consts::getLabel(*tile.labels));
        }
    }
    return out;
}

// Whether every leaf of a has another JSON type in b, at the same place.
bool everyLeafRetyped(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isObject()) {
        const QJsonObject x = a.toObject();
        const QJsonObject y = b.toObject();
        if (!b.isObject() || x.keys() != y.keys())
            return false;
        const QStringList keys = x.keys();
        return std::all_of(keys.cbegin(), keys.cend(),
                           [&](const QString &k) { return everyLeafRetyped(x.value(k), y.value(k)); });
    }
    if (a.isArray()) {
        const QJsonArray x = a.toArray();
        const QJsonArray y = b.toArray();
        if (!b.isArray() || x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i) {
            if (!everyLeafRetyped(x.at(i), y.at(i)))
                return false;
        }
        return true;
    }
    return a.isNull() ? b.isNull() : a.type() != b.type();
}

// Starts the fake's own program with args and reads the address it listens on; empty when
// it does not say within 15 s.
QString startExecutable(QProcess &process, const QStringList &args)
{
    process.start(QStringLiteral(TOVRIN_DEVSERVER_EXE), args);
    if (!process.waitForStarted())
        return {};
    QString base;
    (void)QTest::qWaitFor(
        [&] {
            const QString line = QString::fromUtf8(process.readLine()).trimmed();
            if (line.startsWith(QStringLiteral("listening on ")))
                base = line.mid(13);
            return !base.isEmpty();
        },
        15000);
    return base;
}

} // namespace

class TestDevServer : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;

private slots:
    void init()
    {
        TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
    }
    void cleanup() { m_server.reset(); }

    // The configuration's label table points at badges the service serves.
    void configLabelsAreServedBadges()
    {
        const Http::Reply reply = get(QStringLiteral("/tvapi/Index/getAppConfig"));
        QVERIFY(reply.has_value());
        const QJsonObject labels =
            reply->value("data").toObject().value("config").toObject().value("LABELS").toObject();
        QVERIFY(labels.size() >= 4);
        for (auto it = labels.begin(); it != labels.end(); ++it) {
            for (const char *key : {"src", "src_zh"}) {
                const QString path = it.value().toObject().value(QLatin1String(key)).toString();
                QVERIFY2(path.startsWith(QStringLiteral("/cdn/")), qPrintable(path));
                const Raw raw = fetchRaw(Consts::fullUrl(path));
                QCOMPARE(raw.status, 200);
                QCOMPARE(raw.contentType, QByteArray("image/svg+xml"));
                QVERIFY2(QSvgRenderer(raw.body).isValid(), qPrintable(path));
            }
        }
    }

    void userRefresh_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("member");
        QTest::newRow("member") << Catalogue::kMemberToken << true << true;
        QTest::newRow("not a member") << Catalogue::kGuestToken << true << false;
        QTest::newRow("stale token") << QStringLiteral("no-such-token") << false << false;
        QTest::newRow("signed out") << QString() << false << false;
    }
    void userRefresh()
    {
        QFETCH(QString, token);
        QFETCH(bool, known);
        QFETCH(bool, member);
        Consts::token = token;
        const Http::Reply reply = get(QStringLiteral("/tvapi/UserController/refreshInfo"));
        if (!known) {
            // HTTP 200 with code 401: the client signs out and gets nothing.
            QVERIFY(!reply.has_value());
            QVERIFY(Consts::token.isEmpty());
            const auto raw =
                rawEnvelope(m_server->baseUrl() + QStringLiteral("/tvapi/UserController/refreshInfo"));
            QCOMPARE(raw.value("code").toInt(), 401);
            return;
        }
        QVERIFY(reply.has_value());
        QCOMPARE(reply->value("code").toInt(), 1);
        const auto user = toModel<UserData>(dictToJsonText(reply->value("data").toObject()));
        QVERIFY(user.has_value());
        QCOMPARE(user->token, token);
        QCOMPARE(user->isVip, member);
        QCOMPARE(user->vipDay.value_or(0) > 0, member);
        QVERIFY(!user->name.isEmpty());
        const Raw avatar = fetchRaw(Consts::fullUrl(user->avatar));
        QCOMPARE(avatar.status, 200);
        QVERIFY(!QImage::fromData(avatar.body).isNull());
    }

    void categories()
    {
        const Http::Reply reply = get(QStringLiteral("/tvapi/Index/getCats"));
        QVERIFY(reply.has_value());
        QCOMPARE(reply->value("code").toInt(), 1);
        const QJsonArray raw = reply->value("data").toObject().value("cats").toArray();
        const auto cats = toModelList<TabItem>(anyArrayToJsonText(raw));
        QVERIFY(cats.has_value());
        QVERIFY(cats->size() >= 5);
        int painted = 0;
        int withImage = 0;
        QSet<qint64> ids;
        for (const TabItem &cat : *cats) {
            QVERIFY(cat.id >= 1);
            ids.insert(cat.id);
            const QJsonObject bg = jsonTextToDict(cat.bg);
            if (bg.value("type").toString() == QLatin1String("color") &&
                !bg.value("color").toArray().isEmpty())
                ++painted;
            if (!cat.img.isEmpty()) {
                // The bar asks the API host for it: base, "/" and the path as it stands.
                const Raw image = fetchRaw(m_server->baseUrl() + QLatin1Char('/') + cat.img);
                QCOMPARE(image.status, 200);
                QVERIFY(!QImage::fromData(image.body).isNull());
                ++withImage;
            }
        }
        QCOMPARE(ids.size(), cats->size());
        QVERIFY(painted >= 5);
        QVERIFY(withImage >= 1);
    }

    // Every category pages the way the tab feed reads it, ending with an empty page.
    void feedPagesOfEveryCategory_data()
    {
        QTest::addColumn<qint64>("id");
        QTest::addColumn<int>("pages");
        for (const HomeFeed::Category &c : HomeFeed::categories())
            QTest::newRow(qPrintable(QStringLiteral("category %1").arg(c.id))) << qint64(c.id) << c.pages;
    }
    void feedPagesOfEveryCategory()
    {
        QFETCH(qint64, id);
        QFETCH(int, pages);
        QVERIFY(pages >= 2);
        qint64 lastId = 0;
        QSet<qint64> rowIds;
        for (int page = 1; page <= pages + 1; ++page) {
            const FeedPage p = feedPage(id, page, lastId);
            QVERIFY2(p.ok, qPrintable(QStringLiteral("page %1").arg(page)));
            QCOMPARE(p.currentPage, page);
            if (page == pages + 1) {
                QVERIFY(p.rows.isEmpty());
                break;
            }
            QVERIFY(!p.rows.isEmpty());
            for (const HomeItem &row : p.rows) {
                QVERIFY2(!rowIds.contains(row.id), "row ids repeat across pages");
                rowIds.insert(row.id);
            }
            if (const qint64 next = lastFeedRowId(p.rows); next >= 1)
                lastId = next;
        }
    }

    // The first category shows every layout of the home screen at realistic sizes, and no
    // category shows a layout the client does not draw (it would show "No Type : N").
    void everyRowLayoutAppears()
    {
        QMap<qint64, QList<int>> tileCounts;
        for (int page = 1; page <= 5; ++page) {
            const FeedPage p = feedPage(1, page, 0);
            QVERIFY(p.ok);
            for (const HomeItem &row : p.rows)
                tileCounts[row.uiType].append(int(row.data.value_or(QList<ChildItem>{}).size()));
        }
        for (qint64 type : {1, 2, 4, 7, 11, 12, 13, 14, 20})
            QVERIFY2(tileCounts.contains(type), qPrintable(QStringLiteral("no row of ui_type %1").arg(type)));
        const QSet<qint64> known{1, 2, 4, 7, 11, 12, 13, 14, 20};
        for (const HomeFeed::Category &c : HomeFeed::categories()) {
            for (int page = 1; page <= c.pages; ++page) {
                const FeedPage p = feedPage(c.id, page, 0);
                QVERIFY(p.ok);
                for (const HomeItem &row : p.rows)
                    QVERIFY2(known.contains(row.uiType), qPrintable(QStringLiteral("category %1 page %2: ui_type %3")
                                                                        .arg(c.id)
                                                                        .arg(page)
                                                                        .arg(row.uiType)));
            }
        }

        // Type 4 rows on both sides of the fold (21 tiles) and type 12 on both sides of 9.
        const QList<int> fours = tileCounts.value(4);
        QVERIFY(std::all_of(fours.begin(), fours.end(), [](int n) { return n >= 20 && n <= 24; }));
        QVERIFY(fours.contains(20) && fours.contains(21) && fours.contains(23) && fours.contains(24));
        const QList<int> twelves = tileCounts.value(12);
        QVERIFY(std::all_of(twelves.begin(), twelves.end(), [](int n) { return n >= 8 && n <= 15; }));
        QVERIFY(twelves.contains(8) && twelves.contains(9) && twelves.contains(15));
        QCOMPARE(tileCounts.value(11), QList<int>({0, 0}));
    }

    // A tile opens its title by "mid" or, without one, by the "id" in "params".
    void tilesNameTheirTitles()
    {
        const FeedPage p = feedPage(1, 1, 0);
        QVERIFY(p.ok);
        int viaParams = 0;
        for (const HomeItem &row : p.rows) {
            if (row.uiType == 13 || row.uiType == 14)
                continue;
            for (const ChildItem &tile : row.data.value_or(QList<ChildItem>{})) {
                const qint64 title = row.uiType == 1 ? tile.id
                                     : tile.mid      ? *tile.mid
                                                     : getIntParam(tile.params.value_or(QString()), "id");
                if (!tile.mid)
                    ++viaParams;
                const DemoTitle *t = DemoTitles::byId(int(title));
                QVERIFY2(t, qPrintable(QStringLiteral("tile %1 names no title").arg(tile.name)));
                QCOMPARE(tile.name, t->name);
            }
        }
        QVERIFY(viaParams > 0);
    }

    // "last_id" continues the endless rows: they follow on from the id the client sent.
    void lastIdIsHonoured()
    {
        const FeedPage first = feedPage(1, 1, 0);
        QVERIFY(first.ok);
        const qint64 last = lastFeedRowId(first.rows);
        QVERIFY(last >= 1);
        const FeedPage withLast = feedPage(1, 2, last);
        const FeedPage without = feedPage(1, 2, 0);
        QVERIFY(withLast.ok && without.ok);
        QList<qint64> ids;
        QList<qint64> otherIds;
        for (const HomeItem &row : withLast.rows) {
            if (row.uiType == 20)
                ids.append(row.id);
        }
        for (const HomeItem &row : without.rows) {
            if (row.uiType == 20)
                otherIds.append(row.id);
        }
        QCOMPARE(ids, QList<qint64>({last + 1, last + 2}));
        QVERIFY(ids != otherIds);
        QCOMPARE(m_server->requestsTo("/tvapi/Index/getTabData").at(1).query.queryItemValue("last_id"),
                 QString::number(last));
    }

    void feedEdges_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("rows");
        QTest::newRow("unknown category") << "/tvapi/Index/getTabData?id=99&page=1" << 1 << 0;
        QTest::newRow("the all tab's id") << "/tvapi/Index/getTabData?id=-1&page=1" << 1 << 0;
        QTest::newRow("far past the end") << "/tvapi/Index/getTabData?id=1&page=40" << 1 << 0;
        QTest::newRow("no page") << "/tvapi/Index/getTabData?id=1" << 0 << -1;
        QTest::newRow("page not a number") << "/tvapi/Index/getTabData?id=1&page=x" << 0 << -1;
    }
    void feedEdges()
    {
        QFETCH(QString, path);
        QFETCH(int, code);
        QFETCH(int, rows);
        const Http::Reply reply = get(path);
        QVERIFY(reply.has_value());
        QCOMPARE(reply->value("code").toInt(), code);
        if (rows >= 0)
            QCOMPARE(reply->value("data").toObject().value("data").toArray().size(), rows);
    }

    // Plain, mixed and all-enciphered replies carry the same data once deciphered.
    void cipherModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("isJiami");
        const int mixed = int(DevServer::Cipher::Mixed);
        const int plain = int(DevServer::Cipher::Plain);
        const int all = int(DevServer::Cipher::All);
        QTest::newRow("mixed, first page") << mixed << "/tvapi/Index/getTabData?id=1&page=1" << 0;
        QTest::newRow("mixed, second page") << mixed << "/tvapi/Index/getTabData?id=1&page=2" << 1;
        QTest::newRow("mixed, categories") << mixed << "/tvapi/Index/getCats" << 0;
        QTest::newRow("mixed, configuration") << mixed << "/tvapi/Index/getAppConfig" << 0;
        QTest::newRow("plain, second page") << plain << "/tvapi/Index/getTabData?id=1&page=2" << 0;
        QTest::newRow("all, first page") << all << "/tvapi/Index/getTabData?id=1&page=1" << 1;
        QTest::newRow("all, categories") << all << "/tvapi/Index/getCats" << 1;
    }
    void cipherModes()
    {
        QFETCH(int, mode);
        QFETCH(QString, path);
        QFETCH(int, isJiami);
        m_server->setCipher(DevServer::Cipher::Plain);
        const Http::Reply plain = get(path);
        m_server->setCipher(DevServer::Cipher(mode));
        QCOMPARE(rawEnvelope(m_server->baseUrl() + path).value("isJiami").toInt(), isJiami);
        const Http::Reply reply = get(path);
        QVERIFY(plain.has_value() && reply.has_value());
        QCOMPARE(reply->value("data"), plain->value("data"));
    }

    void cipherSwitchKeepsOldMeaning()
    {
        QCOMPARE(m_server->cipher(), DevServer::Cipher::Mixed);
        QVERIFY(!m_server->encipherAll());
        m_server->setEncipherAll(true);
        QCOMPARE(m_server->cipher(), DevServer::Cipher::All);
        m_server->setEncipherAll(false);
        QCOMPARE(m_server->cipher(), DevServer::Cipher::Plain);
        // Without a usable key mixed replies stay plain rather than undecipherable.
        m_server->setCipher(DevServer::Cipher::Mixed);
        m_server->setReplyKey(QStringLiteral("short"));
        const auto raw = rawEnvelope(m_server->baseUrl() + "/tvapi/Index/getTabData?id=1&page=2");
        QCOMPARE(raw.value("isJiami").toInt(), 0);
    }

    // A test's script wins over the catalogue, prefix routes included, until cleared.
    void scriptsOverrideTheCatalogue()
    {
        m_server->script("/tvapi/Index/getCats", DevServer::Answer{503, "down", "text/plain", 0});
        m_server->script("/movie/v/1001.jpg", m_server->ok(QJsonObject{{"scripted", true}}));
        QVERIFY(!get("/tvapi/Index/getCats").has_value());
        QCOMPARE(fetchRaw(m_server->baseUrl() + "/movie/v/1001.jpg?w=128").body,
                 m_server->envelope(1, QJsonObject{{"scripted", true}}));
        m_server->clearScripts();
        QVERIFY(get("/tvapi/Index/getCats").has_value());
        QCOMPARE(fetchRaw(m_server->baseUrl() + "/movie/v/1001.jpg?w=128").contentType,
                 QByteArray("image/jpeg"));
        QCOMPARE(m_server->requestsTo("/tvapi/Index/getCats").size(), 2);
    }

    // A request target that begins with "//" names a path, not a host: the client's
    // addresses put one after the host, and the service reads both forms alike. Several
    // requests in one write, one with a body, check that each keeps its own target.
    void doubleSlashTargetsArePaths()
    {
        m_server->script("/tvapi/echo", [this](const DevServer::Request &r) {
            return m_server->ok(QJsonObject{{"body", QString::fromUtf8(r.body)}});
        });
        const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(m_server->port()) + "\r\n";
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_server->port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("GET //tvapi/Index/getAppConfig HTTP/1.1\r\n" + host + "\r\n");
        socket.write("POST //tvapi/echo?a=1 HTTP/1.1\r\n" + host +
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 7\r\n\r\nx=1&y=2");
        socket.write("GET ///tvapi/UserController/refreshInfo HTTP/1.1\r\n" + host + "\r\n");
        socket.write("GET /tvapi/Index/getCats HTTP/1.1\r\n" + host + "Connection: close\r\n\r\n");
        QByteArray answer;
        QTRY_VERIFY_WITH_TIMEOUT((answer += socket.readAll()).count("HTTP/1.1 ") == 4, 10000);

        QStringList paths, rawPaths;
        for (const DevServer::Request &r : m_server->requests()) {
            paths << r.path;
            rawPaths << r.rawPath;
        }
        QCOMPARE(paths, (QStringList{"/tvapi/Index/getAppConfig", "/tvapi/echo",
                                     "/tvapi/UserController/refreshInfo", "/tvapi/Index/getCats"}));
        QCOMPARE(rawPaths.first(), QStringLiteral("//tvapi/Index/getAppConfig"));
        QCOMPARE(m_server->requests().at(1).body, QByteArray("x=1&y=2"));
        QCOMPARE(m_server->requests().at(1).rawQuery, QStringLiteral("a=1"));
        QCOMPARE(answer.count("HTTP/1.1 200"), 4);
        QVERIFY(answer.contains(R"("body":"x=1&y=2")"));
    }

    // The fake reads a form body and a query strictly, so a value the client failed to
    // encode shows up as a changed, missing or extra value rather than passing by. A form
    // reads "+" as a blank; a query reads it as a plus and takes a bare "=" in a value, as
    // the service reads the key token.
    void formsAndQueriesAreReadStrictly_data()
    {
        QTest::addColumn<QByteArray>("encoded");
        QTest::addColumn<QString>("form");  // the value of "v" read from a body; "(absent)" when refused
        QTest::addColumn<QString>("query"); // the same read from a query
        const QString absent = QStringLiteral("(absent)");
        QTest::newRow("plain") << QByteArray("a=1&v=x") << "x" << "x";
        QTest::newRow("escaped separators") << QByteArray("v=a%26b%3Dc") << "a&b=c" << "a&b=c";
        QTest::newRow("escaped plus") << QByteArray("v=1%2B1") << "1+1" << "1+1";
        QTest::newRow("bare plus") << QByteArray("v=1+1") << "1 1" << "1+1";
        QTest::newRow("escaped percent") << QByteArray("v=100%25") << "100%" << "100%";
        QTest::newRow("escaped space") << QByteArray("v=a%20b") << "a b" << "a b";
        QTest::newRow("escaped UTF-8") << QByteArray("v=%D8%A6%D8%A7") << QString::fromUtf8("ئا")
                                       << QString::fromUtf8("ئا");
        QTest::newRow("lower-case hex") << QByteArray("v=%d8%a6") << QString::fromUtf8("ئ") << QString::fromUtf8("ئ");
        QTest::newRow("empty value") << QByteArray("v=") << "" << "";
        QTest::newRow("escape cut short") << QByteArray("v=100%") << absent << absent;
        QTest::newRow("escape not hex") << QByteArray("v=%zz") << absent << absent;
        QTest::newRow("bare space") << QByteArray("v=a b") << absent << absent;
        QTest::newRow("bare equals in a value") << QByteArray("v=a=b") << absent << "a=b";
        QTest::newRow("bare hash") << QByteArray("v=a#b") << absent << absent;
        QTest::newRow("bare UTF-8") << QString::fromUtf8("v=ئا").toUtf8() << absent << absent;
        QTest::newRow("not UTF-8") << QByteArray("v=%FF") << absent << absent;
        QTest::newRow("name twice") << QByteArray("v=1&v=2") << absent << absent;
        QTest::newRow("a pair without equals") << QByteArray("v=1&w") << absent << absent;
        QTest::newRow("another pair malformed") << QByteArray("v=1&w=%") << absent << absent;
    }
    void formsAndQueriesAreReadStrictly()
    {
        QFETCH(QByteArray, encoded);
        QFETCH(QString, form);
        QFETCH(QString, query);
        DevServer::Request request;
        request.body = encoded;
        request.rawQuery = QString::fromUtf8(encoded);
        QCOMPARE(request.form().value("v", "(absent)"), form);
        QCOMPARE(request.queryValue("v").value_or("(absent)"), query);
        QVERIFY(!request.queryValue("nothing"));
    }

    // On the wire: the query as the client sent it, escapes and bare "+" kept apart.
    void queryValuesOverTheWire()
    {
        m_server->script("/tvapi/echo", [this](const DevServer::Request &) { return m_server->ok(QJsonObject{}); });
        const QByteArray host = "Host: 127.0.0.1:" + QByteArray::number(m_server->port()) + "\r\n";
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_server->port());
        QVERIFY(socket.waitForConnected(5000));
        socket.write("GET /tvapi/echo?k=a+b/c==&q=1%2B1%26x%3D2%20%D8%A6 HTTP/1.1\r\n" + host +
                     "Connection: close\r\n\r\n");
        QTRY_COMPARE_WITH_TIMEOUT(m_server->requestsTo("/tvapi/echo").size(), 1, 10000);
        const DevServer::Request request = m_server->requestsTo("/tvapi/echo").first();
        QCOMPARE(request.queryValue("k").value_or("(absent)"), QStringLiteral("a+b/c=="));
        QCOMPARE(request.queryValue("q").value_or("(absent)"), QString::fromUtf8("1+1&x=2 ئ"));
    }

    void images_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("type");
        QTest::addColumn<QSize>("size");
        QTest::newRow("poster") << "/movie/v/1001.jpg?w=512" << QByteArray("image/jpeg") << QSize(512, 768);
        QTest::newRow("poster, small step")
            << "/movie/v/1001.jpg?w=128" << QByteArray("image/jpeg") << QSize(128, 192);
        QTest::newRow("poster by height")
            << "/movie/v/1002.jpg?h=300" << QByteArray("image/jpeg") << QSize(200, 300);
        QTest::newRow("still") << "/movie/h/1002.jpg?w=256" << QByteArray("image/jpeg") << QSize(256, 144);
        QTest::newRow("banner") << "/cdn/banner/1003.jpg?w=1200" << QByteArray("image/jpeg")
                                << QSize(1200, 300);
        QTest::newRow("too wide is capped")
            << "/movie/h/1004.jpg?w=90000" << QByteArray("image/jpeg") << QSize(2048, 1152);
        QTest::newRow("studio") << "/cdn/studio/201.png?w=256" << QByteArray("image/png") << QSize(256, 256);
        QTest::newRow("avatar") << "/cdn/avatar/880012.png" << QByteArray("image/png") << QSize(128, 128);
        QTest::newRow("tab") << "/cdn/tabs/7.png" << QByteArray("image/png") << QSize(160, 64);
        QTest::newRow("line") << "/cdn/line/2.png" << QByteArray("image/png") << QSize(1920, 70);
        QTest::newRow("badge") << "/cdn/labels/hot_ug.svg" << QByteArray("image/svg+xml") << QSize(96, 96);
        QTest::newRow("no such title") << "/movie/v/99.jpg?w=256" << QByteArray() << QSize();
        QTest::newRow("no such badge") << "/cdn/labels/gold_ug.svg" << QByteArray() << QSize();
        QTest::newRow("a category without an image") << "/cdn/tabs/1.png" << QByteArray() << QSize();
        QTest::newRow("no such studio") << "/cdn/studio/9.png" << QByteArray() << QSize();
        QTest::newRow("wrong kind of file") << "/movie/v/1001.png" << QByteArray() << QSize();
    }
    void images()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, type);
        QFETCH(QSize, size);
        const Raw raw = fetchRaw(Consts::fullUrl(path));
        if (type.isEmpty()) {
            QCOMPARE(raw.status, 404);
            return;
        }
        QCOMPARE(raw.status, 200);
        QCOMPARE(raw.contentType, type);
        QVERIFY(raw.cacheControl.contains("max-age="));
        QVERIFY(!raw.etag.isEmpty());
        if (type == "image/svg+xml") {
            QSvgRenderer svg(raw.body);
            QVERIFY(svg.isValid());
            QCOMPARE(svg.defaultSize(), size);
            return;
        }
        const QImage image = QImage::fromData(raw.body);
        QCOMPARE(image.size(), size);
    }

    // Titles look different; the same address gives the same bytes and revalidates.
    void postersTellTitlesApart()
    {
        const QString a = Consts::fullUrl("/movie/v/1001.jpg?w=256");
        const Raw first = fetchRaw(a);
        const Raw again = fetchRaw(a);
        const Raw other = fetchRaw(Consts::fullUrl("/movie/v/1002.jpg?w=256"));
        QCOMPARE(again.body, first.body);
        QCOMPARE(again.etag, first.etag);
        QVERIFY(other.etag != first.etag);
        const QImage ia = QImage::fromData(first.body);
        const QImage ib = QImage::fromData(other.body);
        const QColor ca = ia.pixelColor(10, ia.height() / 2);
        const QColor cb = ib.pixelColor(10, ib.height() / 2);
        QVERIFY(qAbs(ca.hue() - cb.hue()) > 20);

        const Raw revalidated = fetchRaw(a, {{"If-None-Match", first.etag}});
        QCOMPARE(revalidated.status, 304);
        QVERIFY(revalidated.body.isEmpty());
    }

    // A card lays the title's name over the lower part of its poster or still: the art
    // leaves that part to it, and writes its own text (white) higher up. Kept under the
    // build folder for a person to look at.
    void artLeavesTheNameBandFree_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("freeFrom"); // the band's top, as a part of the height
        QTest::newRow("poster 300") << "/movie/v/1001.jpg?w=300" << 0.7;
        QTest::newRow("poster 148, a long name") << "/movie/v/1025.jpg?w=148" << 0.7;
        QTest::newRow("still 469") << "/movie/h/1002.jpg?w=469" << 0.62;
        QTest::newRow("still 256, a long name") << "/movie/h/1027.jpg?w=256" << 0.62;
    }
    void artLeavesTheNameBandFree()
    {
        QFETCH(QString, path);
        QFETCH(double, freeFrom);
        const Raw raw = fetchRaw(Consts::fullUrl(path));
        QCOMPARE(raw.status, 200);
        const QImage image = QImage::fromData(raw.body);
        QVERIFY(!image.isNull());
        const QString name = path.mid(1).section('?', 0, 0).replace('/', '-');
        image.save(QDir(TestSupport::outputDir()).filePath("demo-" + name.section('.', 0, 0) + ".png"));
        auto written = [&image](int top, int bottom) {
            int count = 0;
            for (int y = top; y < bottom; ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    if (c.red() > 225 && c.green() > 225 && c.blue() > 225)
                        ++count;
                }
            }
            return count;
        };
        const int band = int(image.height() * freeFrom);
        QCOMPARE(written(band, image.height()), 0);
        QVERIFY(written(0, band) > 50); // the name is there, above the band
    }

    // Each badge's words sit inside its pill, with room to spare at both ends.
    void badgeTextFitsItsPill_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QColor>("ink");
        for (const char *key : {"vip", "new", "hot", "free", "toplam"}) {
            const QColor ink = qstrcmp(key, "vip") == 0 ? QColor("#3A2400") : QColor(Qt::white);
            for (const char *lang : {"ug", "zh"})
                QTest::newRow(qPrintable(QStringLiteral("%1_%2").arg(key, lang)))
                    << QStringLiteral("/cdn/labels/%1_%2.svg").arg(key, lang) << ink;
        }
    }
    void badgeTextFitsItsPill()
    {
        QFETCH(QString, path);
        QFETCH(QColor, ink);
        const Raw raw = fetchRaw(Consts::fullUrl(path));
        QCOMPARE(raw.status, 200);
        QSvgRenderer svg(raw.body);
        QVERIFY(svg.isValid());
        // Drawn three times its size, as on a wide poster.
        const int scale = 3;
        const int side = 96 * scale;
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            svg.render(&painter);
        }
        image.save(
            QDir(TestSupport::outputDir()).filePath("demo-badge-" + QFileInfo(path).baseName() + ".png"));
        // The pill: every painted pixel. The words: the pixels in the ink's colour.
        QRect pill;
        QRect words;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 128)
                    pill |= QRect(x, y, 1, 1);
                if (c.alpha() > 250 &&
                    qAbs(c.red() - ink.red()) + qAbs(c.green() - ink.green()) + qAbs(c.blue() - ink.blue()) <
                        40)
                    words |= QRect(x, y, 1, 1);
            }
        }
        QVERIFY(!pill.isEmpty() && !words.isEmpty());
        QVERIFY(pill.right() >= side - 6 * scale && pill.top() <= 6 * scale); // the top right corner
        const QString where = QStringLiteral("pill %1..%2 %3..%4, words %5..%6 %7..%8")
                                  .arg(pill.left())
                                  .arg(pill.right())
                                  .arg(pill.top())
                                  .arg(pill.bottom())
                                  .arg(words.left())
                                  .arg(words.right())
                                  .arg(words.top())
                                  .arg(words.bottom());
        // Inside, with a margin at each end and above and below.
        QVERIFY2(pill.adjusted(6 * scale, 2 * scale, -6 * scale, -2 * scale).contains(words),
                 qPrintable(where));
        // And hugging them: a short word gets a short pill.
        QVERIFY2(words.left() - pill.left() <= 20 * scale && pill.right() - words.right() <= 20 * scale,
                 qPrintable(where));
    }

    // Every image path the first pages hand out is served.
    void everyFeedImageIsServed()
    {
        // The label table as the start-up gate keeps it.
        const auto config = get(QStringLiteral("/tvapi/Index/getAppConfig"));
        QVERIFY(config.has_value());
        Consts::LABELS =
            config->value("data").toObject().value("config").toObject().value("LABELS").toObject();
        QSet<QString> paths;
        for (const HomeFeed::Category &c : HomeFeed::categories()) {
            const FeedPage p = feedPage(c.id, 1, 0);
            QVERIFY(p.ok);
            for (const QString &path : imagePathsOf(p.rows))
                paths.insert(path);
        }
        QVERIFY(paths.size() > 100);
        for (const QString &path : std::as_const(paths)) {
            QVERIFY2(path.startsWith("/movie/") || path.startsWith("/cdn/"), qPrintable(path));
            const Raw raw = fetchRaw(appendParams(QStringLiteral("w=300.0"), Consts::fullUrl(path)));
            QVERIFY2(raw.status == 200, qPrintable(path));
        }
    }

    void filterOptions()
    {
        const Http::Reply reply = get(QStringLiteral("/tvapi/MovieController/getFIlterData"));
        QVERIFY(reply.has_value());
        QCOMPARE(reply->value("code").toInt(), 1);
        const auto options = toModel<FilterData>(dictToJsonText(reply->value("data").toObject()));
        QVERIFY(options.has_value());
        QVERIFY(options->leftCats.size() >= 5);
        int fixing = 0;
        for (const LeftCat &cat : options->leftCats) {
            QVERIFY(cat.params.startsWith("type="));
            if (cat.params.contains("tag_type_"))
                ++fixing;
        }
        QVERIFY(fixing >= 2);
        QVERIFY(options->filterData.size() >= 3);
        QSet<qint64> types;
        for (const QList<FilterDatum> &row : options->filterData) {
            QVERIFY(row.size() >= 3);
            types.insert(row.first().type);
            // One tag per row stands for every value, and it comes first.
            QCOMPARE(row.first().isAll, 1);
            QCOMPARE(std::count_if(row.begin(), row.end(), [](const FilterDatum &t) { return t.isAll == 1; }),
                     1);
            QVERIFY(std::all_of(row.begin(), row.end(),
                                [&](const FilterDatum &t) { return t.type == row.first().type; }));
        }
        QCOMPARE(types.size(), options->filterData.size());
        // A row type whose key is a prefix of another's ("tag_type_1" of "tag_type_12").
        QVERIFY(types.contains(1) && types.contains(12));
    }

    void filterResults_data()
    {
        QTest::addColumn<QString>("params");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("minYear");
        QTest::addColumn<int>("maxYear");
        QTest::newRow("everything") << "type=-1&tag_type_1=-1&tag_type_2=-1&tag_type_3=-1&tag_type_12=-1"
                                    << -1 << 0 << 9999;
        QTest::newRow("films") << "type=1&tag_type_1=-1&tag_type_2=-1" << 1 << 0 << 9999;
        QTest::newRow("series of the 2010s") << "type=2&tag_type_3=2010" << 2 << 2010 << 2019;
        QTest::newRow("older titles") << "type=-1&tag_type_3=2000" << -1 << 0 << 2009;
        QTest::newRow("one year") << "type=-1&tag_type_3=2024" << -1 << 2024 << 2024;
    }
    void filterResults()
    {
        QFETCH(QString, params);
        QFETCH(int, kind);
        QFETCH(int, minYear);
        QFETCH(int, maxYear);
        const int limit = 12;
        QSet<int> seen;
        qint64 total = -1;
        for (int page = 1; page < 100; ++page) {
            const Http::Reply reply =
                get(QStringLiteral("/tvapi/MovieController/filterMovie?%1&page=%2&limit=%3")
                        .arg(params)
                        .arg(page)
                        .arg(limit));
            QVERIFY(reply.has_value());
            QCOMPARE(reply->value("code").toInt(), 1);
            const QJsonObject list = reply->value("data").toObject().value("list").toObject();
            const auto decoded = toModel<Paginate<FilterMovieList>>(dictToJsonText(list));
            QVERIFY(decoded.has_value() && decoded->data.has_value());
            QCOMPARE(decoded->currentPage, page);
            QCOMPARE(decoded->perPage, limit);
            total = decoded->total;
            const QList<FilterMovieList> &items = *decoded->data;
            QVERIFY(items.size() <= limit);
            if (items.isEmpty())
                break;
            for (const FilterMovieList &item : items) {
                const DemoTitle *t = DemoTitles::byId(int(item.id));
                QVERIFY(t);
                QVERIFY2(!seen.contains(t->id), "a title on two pages");
                seen.insert(t->id);
                QCOMPARE(item.name, t->name);
                QVERIFY(kind < 0 || t->kind == kind);
                QVERIFY(t->year >= minYear && t->year <= maxYear);
                QCOMPARE(fetchRaw(appendParams("w=148.0", Consts::fullUrl(item.vPos))).status, 200);
                if (item.labelImg)
                    QCOMPARE(fetchRaw(Consts::fullUrl(*item.labelImg)).status, 200);
            }
        }
        QCOMPARE(qint64(seen.size()), total);
        QVERIFY(total >= 1);
        if (kind < 0 && minYear == 0 && maxYear == 9999) {
            QCOMPARE(total, qint64(DemoTitles::all().size()));
            QVERIFY(total > 3 * 36); // several pages even at the widest grid
        }
    }

    void filterBadQuery()
    {
        const Http::Reply reply =
            get(QStringLiteral("/tvapi/MovieController/filterMovie?type=-1&page=x&limit=12"));
        QVERIFY(reply.has_value());
        QCOMPARE(reply->value("code").toInt(), 0);
    }

    // The demo script starts the executable and reads its address from this line.
    // Each injected fault as the client meets it: nothing usable but for the slow drip
    // (the whole answer, late) and the wrong types (an answer whose every value changed
    // type); a 401 signs the sender out; nothing reaches the other host; the event loop
    // keeps turning, and the log keeps the token to itself.
    void faultsAsTheClientSeesThem_data()
    {
        TestSupport::FaultCase::addRows({{QStringLiteral("config"), QStringLiteral("/tvapi/Index/getAppConfig")}});
    }
    void faultsAsTheClientSeesThem()
    {
        QFETCH(QString, path);
        QFETCH(DevServer::Fault, fault);
        const Http::Reply usual = get(path);
        QVERIFY(usual.has_value());
        Consts::token = QStringLiteral("tok-fault-session-0123456789");

        TestSupport::FaultCase faulty(*m_server, path, fault);
        const Http::Reply reply = get(path);
        QCOMPARE(m_server->requestsTo(path).size() >= 2, true);
        switch (fault) {
        case DevServer::Fault::SlowDrip:
            QCOMPARE(reply, usual);
            break;
        case DevServer::Fault::WrongTypes:
            QVERIFY(reply.has_value());
            QCOMPARE(reply->value("code").toInt(), 1);
            QVERIFY(everyLeafRetyped(usual->value("data"), reply->value("data")));
            break;
        default:
            QVERIFY(!reply.has_value());
        }
        QCOMPARE(Consts::token.isEmpty(), fault == DevServer::Fault::Unauthorized);
        if (fault == DevServer::Fault::CrossHostRedirect) {
            // The other host answers whoever asks, so a followed redirect would show.
            QCOMPARE(fetchRaw(QStringLiteral("http://localhost:%1/x").arg(faulty.otherHost().port())).status, 404);
            faulty.otherHost().clearRequests();
        }
        const QString problems = faulty.problems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    // The favourites list is kept per token with the favourite marks: a title marked on its
    // page is listed first, one unmarked leaves the list, and another user's list stays.
    void favouritesAreKeptPerToken()
    {
        const auto listed = [](const QString &token) {
            Consts::token = token;
            const Http::Reply reply =
                get(QStringLiteral("/tvapi/UserMovieControl/getFavoriteListMoreV2?limit=100&page=1&type=-1"));
            QList<qint64> ids;
            if (!reply)
                return ids;
            for (const QJsonValue &v : reply->value("data").toObject().value("data").toArray())
                ids.append(v.toObject().value("movie_id").toInteger());
            return ids;
        };
        const auto mark = [](const QString &token, const DemoTitle &t) {
            Consts::token = token;
            const Http::Reply reply = get(QStringLiteral("/tvapi/UserMovieControl/addFavoriteList?content_id=%1&type=%2")
                                              .arg(t.id)
                                              .arg(t.kind));
            return reply ? reply->value("data").toObject().value("is_collect").toBool() : false;
        };
        const auto collectedOnItsPage = [](const QString &token, const DemoTitle &t) {
            Consts::token = token;
            const Http::Reply reply = get(QStringLiteral("/tvapi/MovieController/getDetailV4?id=%1").arg(t.id));
            return reply && reply->value("data").toObject().value("is_collect").toBool();
        };
        const QList<DemoTitle> &all = DemoTitles::all();
        const DemoTitle &a = all.at(4);
        const DemoTitle &b = all.at(8);
        const QList<qint64> memberBefore = listed(Catalogue::kMemberToken);
        QVERIFY(!memberBefore.isEmpty());

        QCOMPARE(listed(Catalogue::kGuestToken), QList<qint64>());
        QVERIFY(mark(Catalogue::kGuestToken, a));
        QVERIFY(mark(Catalogue::kGuestToken, b));
        QCOMPARE(listed(Catalogue::kGuestToken), (QList<qint64>{b.id, a.id}));
        QVERIFY(collectedOnItsPage(Catalogue::kGuestToken, a));
        QVERIFY(!mark(Catalogue::kGuestToken, a)); // the second tap takes it off
        QCOMPARE(listed(Catalogue::kGuestToken), QList<qint64>{b.id});
        QVERIFY(!collectedOnItsPage(Catalogue::kGuestToken, a));
        // A studio is a favourite, but not a title of the list.
        Consts::token = Catalogue::kGuestToken;
        QVERIFY(get(QStringLiteral("/tvapi/UserMovieControl/addFavoriteList?content_id=%1&type=20")
                        .arg(DemoTitles::studios().first().id)));
        QCOMPARE(listed(Catalogue::kGuestToken), QList<qint64>{b.id});
        QCOMPARE(listed(Catalogue::kMemberToken), memberBefore);
        // A title the member started with, marked on its page: first, and listed once.
        const DemoTitle &again = *DemoTitles::byId(int(memberBefore.last()));
        QVERIFY(!collectedOnItsPage(Catalogue::kMemberToken, again));
        QVERIFY(mark(Catalogue::kMemberToken, again));
        QList<qint64> expected = memberBefore;
        expected.move(expected.size() - 1, 0);
        QCOMPARE(listed(Catalogue::kMemberToken), expected);
    }

    // A membership bought is kept with the account, as its favourites and history are:
    // signed out and in again with the same number, by either way of signing in, the user
    // is still a member, in the sign-in's own record and in a refresh. Another user is not.
    void membershipIsKeptPerUser_data()
    {
        QTest::addColumn<bool>("byQrCode");
        QTest::newRow("again by SMS code") << false;
        QTest::newRow("again by QR code") << true;
    }
    void membershipIsKeptPerUser()
    {
        QFETCH(bool, byQrCode);
        LoginCatalogue *login = LoginCatalogue::of(*m_server);
        const auto refreshed = [](const QString &token) {
            Consts::token = token;
            return userIn(get(QStringLiteral("/tvapi/UserController/refreshInfo")));
        };
        const auto byQr = [login](const QJsonObject &record) {
            Consts::token.clear();
            const Http::Reply code = get(QStringLiteral("/tvapi/loginController/get_qrcode"));
            const QString id = code ? code->value("data").toObject().value("id").toString() : QString();
            if (!login->confirm(id, record))
                return std::optional<UserData>();
            return userIn(get(QStringLiteral("/tvapi/loginController/checkQrLogin?uniq_id=") + id));
        };
        const auto bySms = [login](const QString &mobile) {
            Consts::token.clear();
            post(QStringLiteral("/api/login/sendSms?type=login"), {{QStringLiteral("mobile"), mobile}});
            return userIn(
                post(QStringLiteral("/api/Login/smsLogin"),
                     {{QStringLiteral("mobile"), mobile}, {QStringLiteral("code"), login->smsCode(mobile)}}));
        };

        // The visitor buys a month.
        const QString mobile = Catalogue::guestUser().value("phone").toString();
        const std::optional<UserData> first = bySms(mobile);
        QVERIFY(first);
        QCOMPARE(first->token, Catalogue::kGuestToken);
        QVERIFY(!first->isVip);
        Consts::token = first->token;
        const Http::Reply order = get(QStringLiteral("/tvapi/usercontroller/makePayQr?type=vip&id=11"));
        QVERIFY(order);
        QVERIFY(VipCatalogue::of(*m_server)->markPaid(
            order->value("data").toObject().value("out_trade_no").toString()));
        std::optional<UserData> user = refreshed(first->token);
        QVERIFY(user && user->isVip);
        QCOMPARE(user->vipDay, std::optional<qint64>(31));

        // Signed out (the client forgets its token), then in again with the same number.
        const std::optional<UserData> again =
            byQrCode ? byQr(LoginCatalogue::signedInUser(mobile)) : bySms(mobile);
        QVERIFY(again);
        QCOMPARE(again->token, first->token);
        QCOMPARE(again->phone, mobile);
        QVERIFY(again->isVip);
        QCOMPARE(again->vipDay, std::optional<qint64>(31));
        user = refreshed(first->token);
        QVERIFY(user && user->isVip);
        QCOMPARE(user->vipDay, std::optional<qint64>(31));

        // Another user has none of it; the member keeps their own days.
        QJsonObject otherRecord = LoginCatalogue::signedInUser(QStringLiteral("13700001234"));
        otherRecord.insert("id", 880999);
        otherRecord.insert("token", QStringLiteral("dev-other-5a1e9c3b7d2f4068"));
        const std::optional<UserData> other = byQr(otherRecord);
        QVERIFY(other);
        QVERIFY(!other->isVip);
        user = refreshed(other->token);
        QVERIFY(user && !user->isVip);
        QCOMPARE(user->vipDay.value_or(0), 0);
        user = refreshed(Catalogue::kMemberToken);
        QVERIFY(user && user->isVip);
        QCOMPARE(user->vipDay, std::optional<qint64>(128));
    }

    // The "free" badge is on exactly the titles that a signed-in non-member can play: the
    // title's page lets them (its V flag set), no episode is marked for members, and no
    // episode's play-address information turns them away. Every title that asks them to
    // pay carries no such badge. Over the whole catalogue.
    void freeBadgeOnlyWhereNonMembersPlay()
    {
        Consts::token = Catalogue::kGuestToken; // signed in, not a member
        QStringList disagree;
        int badged = 0;
        for (const DemoTitle &t : DemoTitles::all()) {
            const Http::Reply reply =
                get(QStringLiteral("/tvapi/MovieController/getDetailV4?id=%1").arg(t.id));
            QVERIFY(reply);
            const auto item = toModel<DetailItem>(dictToJsonText(reply->value("data").toObject()));
            QVERIFY(item);
            const bool badge = item->labels == QStringLiteral("free");
            badged += badge ? 1 : 0;
            // The configuration's V flag is off: the title's own decides.
            bool plays = item->V.value_or(false);
            for (const SetList &episode : item->setList) {
                if (!plays)
                    break;
                const Http::Reply info =
                    get(QStringLiteral("/tvapi/MovieController/getUrlInfoV2?id=%1&set_id=%2")
                            .arg(t.id)
                            .arg(episode.index));
                QVERIFY(info);
                const auto model = toModel<UrlInfoModel>(dictToJsonText(info->value("data").toObject()));
                QVERIFY(model);
                plays = episode.requireVip == 0 && model->V.value_or(true);
            }
            if (badge != plays)
                disagree.append(QStringLiteral("%1 (%2 badge, %3)")
                                    .arg(t.id)
                                    .arg(badge ? QStringLiteral("free") : QStringLiteral("no free"))
                                    .arg(plays ? QStringLiteral("plays") : QStringLiteral("asks to pay")));
        }
        QVERIFY2(disagree.isEmpty(), qPrintable(disagree.join(QStringLiteral(", "))));
        QVERIFY(badged > 0); // the demo still shows the badge somewhere
    }

    // The demo executable counts a sign-in QR code as scanned about 20 s after it is shown:
    // time enough to try the SMS sign-in by hand first.
    void demoConfirmsTheQrCodeAfterAboutTwentySeconds()
    {
        QProcess process;
        const QString base = startExecutable(process, {"--port", "0", "--demo-login"});
        QVERIFY(!base.isEmpty());
        const QJsonObject code = rawEnvelope(base + QStringLiteral("/tvapi/loginController/get_qrcode"));
        QElapsedTimer shown;
        shown.start();
        const QString id = code.value("data").toObject().value("id").toString();
        QVERIFY(!id.isEmpty());
        int scanned = 0;
        while (shown.elapsed() < 30000) {
            const QJsonObject check =
                rawEnvelope(base + QStringLiteral("/tvapi/loginController/checkQrLogin?uniq_id=") + id);
            if (check.value("code").toInt() == 1) {
                scanned = int(shown.elapsed());
                break;
            }
            QCOMPARE(check.value("code").toInt(), 0); // not scanned yet
            QTest::qWait(500);
        }
        process.kill();
        process.waitForFinished();
        QVERIFY2(scanned >= 15000 && scanned <= 25000, qPrintable(QString::number(scanned)));
    }

    // The page numbers' faults: a paged list's usual answer, enciphered or not, with every
    // page number in it changed and nothing else; and a page far past the end (its first
    // row's number would not fit in a number) answered as an empty page, not a parameter error.
    void pageFaultsChangeOnlyThePageNumber_data()
    {
        QTest::addColumn<DevServer::Fault>("fault");
        QTest::addColumn<qint64>("reported");
        QTest::addColumn<QString>("page");
        QTest::newRow("pageintmax") << DevServer::Fault::PageAtIntMax << qint64(2147483647) << "2";
        QTest::newRow("pagelargest") << DevServer::Fault::PageAtLargest << std::numeric_limits<qint64>::max() << "1";
        QTest::newRow("pagestuck") << DevServer::Fault::PageStuck << qint64(1) << "2";
        QTest::newRow("pagestuck, far past the end")
            << DevServer::Fault::PageStuck << qint64(1) << "9223372036854775807";
    }
    void pageFaultsChangeOnlyThePageNumber()
    {
        QFETCH(DevServer::Fault, fault);
        QFETCH(qint64, reported);
        QFETCH(QString, page);
        const QString path = QStringLiteral("/tvapi/MovieController/filterMovie");
        const QString asked = path + QStringLiteral("?type=-1&limit=12&page=") + page;
        const Http::Reply usual = get(asked);
        QVERIFY(usual.has_value());
        QCOMPARE(usual->value("code").toInt(), 1);
        QJsonObject list = usual->value("data").toObject().value("list").toObject();
        QCOMPARE(list.value("current_page").toInteger(), page.toLongLong());
        QCOMPARE(list.value("data").toArray().isEmpty(), page.size() > 2);

        TestSupport::FaultCase faulty(*m_server, path, fault);
        const Http::Reply reply = get(asked);
        QVERIFY(reply.has_value());
        QCOMPARE(reply->value("code").toInt(), 1);
        list.insert("current_page", reported);
        QCOMPARE(reply->value("data").toObject(), (QJsonObject{{"list", list}}));
        const auto decoded = toModel<Paginate<FilterMovieList>>(
            dictToJsonText(reply->value("data").toObject().value("list").toObject()));
        QVERIFY(decoded);
        QCOMPARE(decoded->currentPage, reported);
        const QString problems = faulty.problems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems));
    }

    void executablePrintsItsAddress()
    {
        QProcess process;
        const QString base = startExecutable(process, {"--port", "0", "--reply-key", TestSupport::kReplyKey});
        QVERIFY(!base.isEmpty());
        QVERIFY(QRegularExpression(QStringLiteral("^http://127\\.0\\.0\\.1:[1-9][0-9]*$"))
                    .match(base)
                    .hasMatch());
        const QJsonObject page = rawEnvelope(base + QStringLiteral("/tvapi/Index/getTabData?id=1&page=2"));
        QCOMPARE(page.value("code").toInt(), 1);
        QCOMPARE(page.value("isJiami").toInt(), 1); // the demo sends some replies enciphered
        process.kill();
        process.waitForFinished();
    }
};

QTEST_MAIN(TestDevServer)
#include "tst_devserver.moc"
