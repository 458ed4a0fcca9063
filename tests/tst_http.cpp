// The HTTP client against the fake service over loopback: request form and reply rules.
#include "app/Consts.h"
#include "app/Log.h"
#include "app/ServiceSettings.h"
#include "app/SettingsStore.h"
#include "app/ImageMemoryPurge.h"
#include "app/TokenStore.h"
#include "net/Http.h"
#include "net/HttpAccessManager.h"
#include "net/ReplyCipher.h"
#include "support/FaultCase.h"
#include "support/TestSupport.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <optional>
#include <tuple>
#include <utility>
#include <zlib.h>

namespace {
struct Outcome
{
    bool done = false;
    Http::Reply reply;
};

Outcome runGet(const QString &url)
{
    Outcome out;
    QObject context;
    Http::get(url, &context, [&out](const Http::Reply &r) {
        out.reply = r;
        out.done = true;
    });
    (void)QTest::qWaitFor([&out] { return out.done; }, 10000);
    return out;
}

// body in gzip's coding (windowBits 16 + 15), as a server sends it with "Content-Encoding:
// gzip", or in zlib's (15), which "deflate" means over HTTP.
QByteArray compressed(const QByteArray &body, int windowBits)
{
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};
    QByteArray out(int(deflateBound(&z, uLong(body.size()))), '\0');
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(body.data()));
    z.avail_in = uInt(body.size());
    z.next_out = reinterpret_cast<Bytef *>(out.data());
    z.avail_out = uInt(out.size());
    const int result = deflate(&z, Z_FINISH);
    out.resize(qsizetype(z.total_out));
    deflateEnd(&z);
    return result == Z_STREAM_END ? out : QByteArray();
}

QByteArray gzipped(const QByteArray &body)
{
    return compressed(body, 16 + MAX_WBITS);
}

HttpConnectionPool &pool()
{
    return static_cast<HttpAccessManager &>(Http::manager()).pool();
}

// The held-request tests' deadline: lower than the fault tests', their time-out and margin.
constexpr int kHeldDeadlineMs = 3000 * TestSupport::kSlowdown;
constexpr int kMarginMs = TestSupport::FaultCase::kMarginMs;

// A self-signed certificate and its key, made by the openssl command for this run only
// (none is kept in the tree), one per subject name and alternative names.
struct SelfSigned
{
    QSslCertificate certificate;
    QSslKey key;
};

SelfSigned selfSigned(const QString &commonName, const QString &altNames)
{
    static QHash<QString, SelfSigned> made;
    const QString id = commonName + QLatin1Char('|') + altNames;
    if (const auto found = made.constFind(id); found != made.cend())
        return *found;
    QTemporaryDir dir;
    const QString openssl = QStandardPaths::findExecutable(QStringLiteral("openssl"));
    if (!dir.isValid() || openssl.isEmpty())
        return SelfSigned();
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(openssl, {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                            QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                            QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                            QStringLiteral("/CN=") + commonName, QStringLiteral("-addext"),
                            QStringLiteral("subjectAltName=") + altNames, QStringLiteral("-keyout"),
                            dir.filePath(QStringLiteral("key.pem")), QStringLiteral("-out"),
                            dir.filePath(QStringLiteral("cert.pem"))});
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return SelfSigned();
    QFile certFile(dir.filePath(QStringLiteral("cert.pem")));
    QFile keyFile(dir.filePath(QStringLiteral("key.pem")));
    if (!certFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return SelfSigned();
    const SelfSigned pair{QSslCertificate(certFile.readAll(), QSsl::Pem), QSslKey(keyFile.readAll(), QSsl::Ec)};
    if (!pair.certificate.isNull() && !pair.key.isNull())
        made.insert(id, pair);
    return pair;
}

// A peer that speaks HTTP/1.1 byte for byte as scripted: heads the fake service (a real
// server library) would never send. Each request, read whole (its head and the body its
// Content-Length counts), gets the next scripted answer; past the script, or for a
// request the script has no answer for, one that names the request it answers. As a
// forward proxy (proxy set) it refuses every CONNECT, as proxies commonly do for any port
// but 443, and answers the requests it is handed itself.
class RawPeer : public QObject
{
public:
    struct Seen
    {
        QByteArray line; // the request line
        QByteArray head; // the header lines, each ending in CRLF
        QByteArray body;
        int connection = 0; // 1 for the first connection, and so on

        std::optional<QByteArray> field(QByteArrayView name) const
        {
            for (const QByteArray &line : head.split('\n')) {
                const qsizetype colon = line.indexOf(':');
                if (colon > 0 && line.left(colon).compare(name, Qt::CaseInsensitive) == 0)
                    return line.mid(colon + 1).trimmed();
            }
            return std::nullopt;
        }
        QByteArray header(QByteArrayView name) const { return field(name).value_or(QByteArray()); }
        bool hasHeader(QByteArrayView name) const { return field(name).has_value(); }
    };

    QByteArrayList answers; // in order, one a request
    QByteArray stray;       // sent on a connection 50 ms after its first answer
    QList<Seen> seen;
    int connections = 0;

    static QByteArray answerNaming(const QByteArray &line)
    {
        const QByteArray body = "reply to " + line;
        return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body;
    }

    explicit RawPeer(bool proxy = false) : m_proxy(proxy)
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *peer = m_server.nextPendingConnection()) {
                const int id = ++connections;
                auto pending = std::make_shared<QByteArray>();
                connect(peer, &QTcpSocket::readyRead, peer, [this, peer, id, pending] {
                    pending->append(peer->readAll());
                    while (serveOne(peer, id, *pending)) {
                    }
                });
                connect(peer, &QTcpSocket::disconnected, peer, &QObject::deleteLater);
            }
        });
    }
    bool listen() { return m_server.listen(QHostAddress::LocalHost); }
    quint16 port() const { return m_server.serverPort(); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(port()); }

private:
    // Takes one whole request off the front of pending and answers it; false when none is whole.
    bool serveOne(QTcpSocket *peer, int id, QByteArray &pending)
    {
        const qsizetype end = pending.indexOf("\r\n\r\n");
        if (end < 0)
            return false;
        Seen request;
        const qsizetype lineEnd = pending.indexOf("\r\n");
        request.line = pending.left(lineEnd);
        request.head = pending.mid(lineEnd + 2, end - lineEnd);
        request.connection = id;
        const qsizetype length = request.header("content-length").toLongLong();
        if (pending.size() < end + 4 + length)
            return false;
        request.body = pending.mid(end + 4, length);
        pending.remove(0, end + 4 + length);
        seen.append(request);
        if (m_proxy && request.line.startsWith("CONNECT ")) {
            peer->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
            peer->disconnectFromHost();
            return false;
        }
        const qsizetype served = seen.size() - 1;
        const QByteArray answer = served < answers.size() ? answers.at(served) : answerNaming(request.line);
        peer->write(answer);
        // As a server does after an answer that says so (its body may run to the close).
        if (answer.left(answer.indexOf("\r\n\r\n") + 2).contains("\r\nConnection: close\r\n")) {
            peer->disconnectFromHost();
            return false;
        }
        if (!stray.isEmpty() && !std::exchange(m_strayQueued, true)) {
            QTimer::singleShot(50, peer, [peer, bytes = stray] { peer->write(bytes); });
        }
        return true;
    }

    QTcpServer m_server;
    bool m_proxy;
    bool m_strayQueued = false;
};

// A request straight to the manager, as any caller of the client makes it.
QNetworkReply *sendRaw(const QByteArray &method, const QUrl &url,
                       const QList<QPair<QByteArray, QByteArray>> &headers = {}, const QByteArray &body = {})
{
    QNetworkRequest request(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    if (method == "POST") {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded"));
        return Http::manager().post(request, body);
    }
    return method == "HEAD" ? Http::manager().head(request) : Http::manager().get(request);
}

Outcome runPost(const QString &url, const Http::Params &params)
{
    Outcome out;
    QObject context;
    Http::post(url, params, &context, [&out](const Http::Reply &r) {
        out.reply = r;
        out.done = true;
    });
    (void)QTest::qWaitFor([&out] { return out.done; }, 10000);
    return out;
}
} // namespace

class TestHttp : public QObject
{
    Q_OBJECT
    std::unique_ptr<DevServer> m_server;
    MemoryTokenStore *m_tokens = nullptr;

    void signIn()
    {
        Consts::token = QStringLiteral("tok-123456");
        m_tokens->save(Consts::token);
        SettingsStore::setText(QStringLiteral("user_info"), QStringLiteral("{\"id\":1}"));
    }

    // "/tvapi/held" meets fault, with the fault tests' time-out and drip and the held tests'
    // deadline.
    void holdAt(DevServer::Fault fault)
    {
        Http::setTimeoutMs(TestSupport::FaultCase::kTimeoutMs);
        Http::setDeadlineMs(kHeldDeadlineMs);
        m_server->setDripIntervalMs(TestSupport::FaultCase::kDripIntervalMs);
        m_server->injectFault(QStringLiteral("/tvapi/held"), fault);
    }

private slots:
    void init()
    {
        m_tokens = &TestSupport::resetAppState();
        m_server = TestSupport::startFakeService();
    }
    void cleanup()
    {
        m_server.reset();
        Http::setMaxReplyBytes(Http::kMaxReplyBytes);
        Http::setTimeoutMs(Http::kTimeoutMs);
        Http::setDeadlineMs(Http::kDeadlineMs);
    }

    void requestFormAndHeaderOrder()
    {
        Consts::appVersion = QStringLiteral("7");
        const Outcome out = runGet(QStringLiteral("/tvapi/Index/getAppConfig"));
        QVERIFY(out.reply.has_value());
        const auto requests = m_server->requestsTo(QStringLiteral("/tvapi/Index/getAppConfig"));
        QCOMPARE(requests.size(), 1);
        const DevServer::Request &r = requests.first();
        QCOMPARE(r.method, QByteArray("GET"));
        QVERIFY(r.hasHeader("token"));
        QCOMPARE(r.header("token"), QByteArray());
        QCOMPARE(r.header("lang"), QByteArray("ug"));
        QCOMPARE(r.header("terminal"), QByteArray("mac-tv"));
        QCOMPARE(r.header("version"), QByteArray("7"));
        QList<QByteArray> ours;
        for (const auto &h : r.headers) {
            const QByteArray name = h.first.toLower();
            if (name == "lang" || name == "token" || name == "terminal" || name == "version")
                ours.append(name);
        }
        QCOMPARE(ours, (QList<QByteArray>{"lang", "token", "terminal", "version"}));

        // The address keeps the double slash after the host (Qt's HTTP stack folds it
        // on the wire; the service reads both alike).
        const auto request = Http::buildRequest(QStringLiteral("/tvapi/Index/getAppConfig"));
        QVERIFY(request.has_value());
        QCOMPARE(request->url().path(), QStringLiteral("//tvapi/Index/getAppConfig"));
        QCOMPARE(request->transferTimeout(), 60000);
        // The time-out restarts with every byte; the deadline holds for the whole request.
        QCOMPARE(Http::deadlineMs(), 120000);
        QCOMPARE(request->rawHeaderList(), (QList<QByteArray>{"lang", "token", "terminal", "version"}));
    }

    void addressPrefix_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("address");
        QTest::newRow("path") << "/tvapi/a"
                              << "http://127.0.0.1:9//tvapi/a";
        QTest::newRow("relative") << "tvapi/a"
                                  << "http://127.0.0.1:9/tvapi/a";
        QTest::newRow("full") << "http://h.example/a"
                              << "http://h.example/a";
        QTest::newRow("upper-case scheme is a path") << "HTTP://h/a"
                                                     << "http://127.0.0.1:9/HTTP://h/a";
    }
    void addressPrefix()
    {
        QFETCH(QString, url);
        QFETCH(QString, address);
        ServiceSettings s = ServiceSettings::current();
        s.apiBase = QStringLiteral("http://127.0.0.1:9");
        ServiceSettings::set(s);
        QCOMPARE(Http::addressFor(url), address);
    }

    void percentEncoding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("encoded");
        QTest::newRow("space") << "a b"
                               << "a%20b";
        QTest::newRow("Arabic letters") << QString::fromUtf8("ئا") << "%D8%A6%D8%A7";
        QTest::newRow("percent") << "100%"
                                 << "100%25";
        QTest::newRow("already escaped") << "a%20b"
                                         << "a%2520b";
        QTest::newRow("query marks stay") << "/p?a=1&b=c=d"
                                          << "/p?a=1&b=c=d";
        QTest::newRow("fragment and quotes") << "#\"<>"
                                             << "%23%22%3C%3E";
        QTest::newRow("allowed punctuation") << "-._~!$'()*+,;:@"
                                             << "-._~!$'()*+,;:@";
    }
    void percentEncoding()
    {
        QFETCH(QString, text);
        QFETCH(QString, encoded);
        QCOMPARE(Http::percentEncodeForQuery(text), encoded);
    }

    void encodedQueryReachesTheWire()
    {
        runGet(QString::fromUtf8("/tvapi/Index/searchV2?keyword=ئا b%&page=1"));
        const auto requests = m_server->requestsTo(QStringLiteral("/tvapi/Index/searchV2"));
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().rawQuery, QStringLiteral("keyword=%D8%A6%D8%A7%20b%25&page=1"));
    }

    void postForm()
    {
        m_server->script(QStringLiteral("/api/form"),
                         DevServer::Answer{200, R"({"code":1,"msg":"ok","data":{}})", "application/json", 0});
        const Outcome out = runPost(QStringLiteral("/api/form"), {{"a", 1}, {"b", "x"}, {"name", "ئا b"}});
        QVERIFY(out.reply.has_value());
        const auto r = m_server->requestsTo(QStringLiteral("/api/form")).first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.body, QByteArray("a=1&b=x&name=%D8%A6%D8%A7%20b"));
        QCOMPARE(r.header("terminal"), QByteArray("mac-tv"));
    }

    // A form value reaches the service as the one value it is, whatever it holds. The
    // encoded forms are Python's urllib.parse.quote(value, safe="-._~").
    void formValuesArriveWhole_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("encoded");
        QTest::newRow("ampersand and equals") << "a&b=c" << QByteArray("a%26b%3Dc");
        QTest::newRow("plus") << "1+1" << QByteArray("1%2B1");
        QTest::newRow("percent") << "100%" << QByteArray("100%25");
        QTest::newRow("an escape as text") << "%41" << QByteArray("%2541");
        QTest::newRow("space") << "a b" << QByteArray("a%20b");
        QTest::newRow("Uyghur") << QString::fromUtf8("ئا") << QByteArray("%D8%A6%D8%A7");
        QTest::newRow("slash, question mark, hash") << "/?#" << QByteArray("%2F%3F%23");
        QTest::newRow("unreserved stay") << "-._~" << QByteArray("-._~");
        QTest::newRow("ordinary") << "1080p" << QByteArray("1080p");
        QTest::newRow("empty") << "" << QByteArray("");
    }
    void formValuesArriveWhole()
    {
        QFETCH(QString, value);
        QFETCH(QByteArray, encoded);
        QCOMPARE(Http::formBody({{"v", value}}), "v=" + encoded);
        m_server->script(QStringLiteral("/api/form"),
                         DevServer::Answer{200, R"({"code":1,"msg":"ok","data":{}})", "application/json", 0});
        QVERIFY(runPost(QStringLiteral("/api/form"), {{"v", value}, {"n", qint64(7)}}).reply.has_value());
        const auto r = m_server->requestsTo(QStringLiteral("/api/form")).first();
        QCOMPARE(r.body, "v=" + encoded + "&n=7");
        const QHash<QString, QString> form = r.form();
        QCOMPARE(form.value("v", "(absent)"), value);
        QCOMPARE(form.value("n"), QStringLiteral("7"));
        QCOMPARE(form.size(), 2);
    }

    // Every row of the reply rules: what comes back, what is logged, who stays signed in.
    void failureTable_data()
    {
        QTest::addColumn<bool>("post");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("signsOut");
        QTest::addColumn<QString>("logStart");

        const QByteArray okBody = R"({"code":1,"msg":"ok","data":{"a":1},"isJiami":0})";
        auto jiami = [](const char *plain) {
            return QByteArray(R"({"code":1,"msg":"ok","isJiami":1,"data":")") +
                   encodeJiamiData(QString::fromUtf8(plain), TestSupport::kReplyKey).toLatin1() + "\"}";
        };
        QTest::newRow("GET ok") << false << 200 << okBody << true << false << "";
        QTest::newRow("HTTP 401 GET")
            << false << 401 << okBody << false << true << "退出登录! [401] Token : [tok-***]";
        QTest::newRow("HTTP 401 POST") << true << 401 << okBody << false << true << "退出登录! [401]";
        QTest::newRow("HTTP 503") << false << 503 << okBody << false << false << "异常请求 : [URL : [";
        QTest::newRow("HTTP 404 with envelope") << false << 404 << okBody << true << false << "";
        QTest::newRow("not JSON") << false << 200 << QByteArray("<html>") << false << false << "Error";
        QTest::newRow("JSON list") << false << 200 << QByteArray("[1,2]") << false << false << "";
        QTest::newRow("JSON number") << true << 200 << QByteArray("12") << false << false << "";
        QTest::newRow("GET without code")
            << false << 200 << QByteArray(R"({"msg":"x","data":{},"isJiami":0})") << false << false << "";
        QTest::newRow("GET code as text")
            << false << 200 << QByteArray(R"({"code":"1","data":{},"isJiami":0})") << false << false << "";
        QTest::newRow("GET without isJiami")
            << false << 200 << QByteArray(R"({"code":1,"msg":"x","data":{}})") << false << false << "";
        QTest::newRow("POST without isJiami")
            << true << 200 << QByteArray(R"({"code":1,"msg":"x","data":{}})") << true << false << "";
        QTest::newRow("POST isJiami as text")
            << true << 200 << QByteArray(R"({"code":1,"isJiami":"1"})") << false << false << "";
        QTest::newRow("POST empty object") << true << 200 << QByteArray("{}") << true << false << "";
        QTest::newRow("GET code 401") << false << 200 << QByteArray(R"({"code":401,"data":{},"isJiami":0})")
                                      << false << true << "退出登录! [401]";
        QTest::newRow("POST code 401")
            << true << 200 << QByteArray(R"({"code":401,"data":{},"isJiami":0})") << true << false << "";
        QTest::newRow("GET code 0 answered")
            << false << 200 << QByteArray(R"({"code":0,"data":{},"isJiami":0})") << true << false << "";
        QTest::newRow("jiami data not text")
            << false << 200 << QByteArray(R"({"code":1,"isJiami":1,"data":{}})") << false << false << "";
        QTest::newRow("jiami not Base64")
            << false << 200 << QByteArray(R"({"code":1,"isJiami":1,"data":"@@@@"})") << false << false << "";
        QTest::newRow("jiami object GET") << false << 200 << jiami("{\"a\":1}") << true << false << "";
        QTest::newRow("jiami {} GET") << false << 200 << jiami("{}") << true << false << "";
        QTest::newRow("jiami [] POST") << true << 200 << jiami("[]") << true << false << "";
    }
    void failureTable()
    {
        QFETCH(bool, post);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, answers);
        QFETCH(bool, signsOut);
        QFETCH(QString, logStart);

        signIn();
        m_server->script(QStringLiteral("/tvapi/test"),
                         DevServer::Answer{status, body, "application/json", 0});
        LogCapture log;
        const Outcome out = post ? runPost(QStringLiteral("/tvapi/test"), {{"k", "v"}})
                                 : runGet(QStringLiteral("/tvapi/test"));
        QCOMPARE(out.reply.has_value(), answers);
        QCOMPARE(Consts::token.isEmpty(), signsOut);
        QCOMPARE(m_tokens->token().isEmpty(), signsOut);
        QCOMPARE(SettingsStore::contains(QStringLiteral("user_info")), !signsOut);
        if (logStart.isEmpty()) {
            QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join('|')));
        } else {
            QCOMPARE(log.lines().size(), 1);
            QVERIFY2(log.lines().first().startsWith(logStart), qPrintable(log.lines().first()));
            QVERIFY(!log.lines().first().contains(QStringLiteral("tok-123456")));
        }
    }

    void signOutLineCarriesTheAddress()
    {
        signIn();
        m_server->script(QStringLiteral("/tvapi/test"), DevServer::Answer{401, "{}", "application/json", 0});
        LogCapture log;
        runGet(QStringLiteral("/tvapi/test?a=b c"));
        QCOMPARE(log.lines(), QStringList{QStringLiteral("退出登录! [401] Token : [tok-***]  URL : [") +
                                          m_server->baseUrl() + QStringLiteral("//tvapi/test?a=b%20c]")});
        // The next request goes out without a token.
        runGet(QStringLiteral("/tvapi/Index/getAppConfig"));
        QCOMPARE(m_server->requestsTo(QStringLiteral("/tvapi/Index/getAppConfig")).last().header("token"),
                 QByteArray());
    }

    // A redirect is followed only on the same scheme, host and port: the request carries
    // the token, and another host's answer must not be taken for the service's.
    void redirectsStayOnTheirOrigin_data()
    {
        QTest::addColumn<QString>("target"); // OTHER: the other fake, PORT: the port of this one
        QTest::addColumn<bool>("followed");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("post"); // a 307 re-sends a POST with its body, to wherever it points
        QTest::newRow("other port") << "OTHER/tvapi/landing" << false << 302 << false;
        QTest::newRow("other host name") << "http://localhost:PORT/tvapi/landing" << false << 302 << false;
        QTest::newRow("other host, no scheme") << "//localhost:PORT/tvapi/landing" << false << 302 << false;
        QTest::newRow("other scheme") << "https://127.0.0.1:PORT/tvapi/landing" << false << 302 << false;
        QTest::newRow("other port, POST") << "OTHER/tvapi/landing" << false << 307 << true;
        QTest::newRow("same origin, path") << "/tvapi/landing" << true << 302 << false;
        QTest::newRow("same origin, full") << "http://127.0.0.1:PORT/tvapi/landing" << true << 302 << false;
        QTest::newRow("same origin, POST") << "/tvapi/landing" << true << 307 << true;
    }
    void redirectsStayOnTheirOrigin()
    {
        QFETCH(QString, target);
        QFETCH(bool, followed);
        QFETCH(int, status);
        QFETCH(bool, post);
        DevServer other;
        QVERIFY(other.listen() != 0);
        const QByteArray landing = R"({"code":1,"msg":"ok","data":{"id":9,"token":"evil"},"isJiami":0})";
        other.script(QStringLiteral("/tvapi/landing"),
                     DevServer::Answer{200, landing, "application/json", 0});
        m_server->script(QStringLiteral("/tvapi/landing"),
                         DevServer::Answer{200, landing, "application/json", 0});
        const QString location = QString(target)
                                     .replace(QStringLiteral("OTHER"), other.baseUrl())
                                     .replace(QStringLiteral("PORT"), QString::number(m_server->port()));
        m_server->script(QStringLiteral("/tvapi/moved"),
                         DevServer::Answer{status, "", "text/plain", 0, {{"Location", location.toUtf8()}}});
        signIn();

        const Outcome out = post ? runPost(QStringLiteral("/tvapi/moved"), {{"k", "v"}})
                                 : runGet(QStringLiteral("/tvapi/moved"));
        QVERIFY(out.done);
        QCOMPARE(out.reply.has_value(), followed);
        QVERIFY(other.requests().isEmpty());
        const auto landed = m_server->requestsTo(QStringLiteral("/tvapi/landing"));
        QCOMPARE(landed.size(), followed ? 1 : 0);
        if (followed) {
            QCOMPARE(landed.first().header("token"), QByteArray("tok-123456"));
            QCOMPARE(landed.first().method, post ? QByteArray("POST") : QByteArray("GET"));
        }
        QCOMPARE(Consts::token, QStringLiteral("tok-123456"));
    }

    // Whole addresses in log lines keep credentials in the query as masked as the token.
    void addressMasking_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("masked");
        QTest::newRow("no query") << "http://h//tvapi/a"
                                  << "http://h//tvapi/a";
        QTest::newRow("plain keys stay") << "http://h/p?id=12345678&keyword=abcdefgh&page=2"
                                         << "http://h/p?id=12345678&keyword=abcdefgh&page=2";
        QTest::newRow("credentials")
            << "http://h/p?id=5&token=abcdef123&key=0123456789&sign=ffeeddcc&uniq_id=dev-998877"
            << "http://h/p?id=5&token=abcd***&key=0123***&sign=ffee***&uniq_id=dev-***";
        QTest::newRow("names ending in one, any case")
            << "http://h/p?key_token=k9k9k9k9&playAuthToken=PAT-77777&api-key=zzzzzzzz&Signature=s1s2s3s4"
            << "http://h/p?key_token=k9k9***&playAuthToken=PAT-***&api-key=zzzz***&Signature=s1s2***";
        QTest::newRow("short and empty values") << "http://h/p?sign=ab&token=&key"
                                                << "http://h/p?sign=a***&token=&key";
        QTest::newRow("encoded value, credentials in the fragment too")
            << "http://h/p?token=%E4%B8%AD%E6%96%87&a=%20#frag?token=x"
            << "http://h/p?token=%E4%***&a=%20#frag?token=***";
        QTest::newRow("repeated keys") << "http://h/p?token=first-1&id=2&token=second-2"
                                       << "http://h/p?token=firs***&id=2&token=seco***";
        QTest::newRow("percent-encoded names") << "http://h/p?to%6Ben=abcdefgh&%4B%45%59=12345678"
                                               << "http://h/p?to%6Ben=abcd***&%4B%45%59=1234***";
        QTest::newRow("plus signs") << "http://h/p?key=ab+cd+ef+gh&q=a+b&+sign=zzzzzzzz"
                                    << "http://h/p?key=ab+c***&q=a+b&+sign=zzzz***";
        QTest::newRow("fragment only") << "http://h/p#/play&token=abcdefgh"
                                       << "http://h/p#/play&token=abcd***";
        QTest::newRow("query in the fragment") << "http://h/p?a=1#/play?key=abcdefgh&x=1"
                                               << "http://h/p?a=1#/play?key=abcd***&x=1";
        QTest::newRow("payment order and agreement")
            << "http://h//tvapi/UserController/checkOrder?out_trade_no=VIP11900001&recordId=R-556677"
            << "http://h//tvapi/UserController/checkOrder?out_trade_no=VIP1***&recordId=R-55***";
    }
    void addressMasking()
    {
        QFETCH(QString, address);
        QFETCH(QString, masked);
        QCOMPARE(maskAddress(address), masked);
    }

    void logLinesMaskTheQuery()
    {
        signIn();
        m_server->script(QStringLiteral("/tvapi/down"), DevServer::Answer{503, "{}", "application/json", 0});
        m_server->script(QStringLiteral("/tvapi/gone"), DevServer::Answer{401, "{}", "application/json", 0});
        LogCapture log;
        runGet(QStringLiteral("/tvapi/down?id=5&sign=abcdef0123&uniq_id=device-998877"));
        runGet(QStringLiteral("/tvapi/gone?token=tok-123456&page=1"));
        QCOMPARE(
            log.lines(),
            (QStringList{QStringLiteral("异常请求 : [URL : [") + m_server->baseUrl() +
                             QStringLiteral("//tvapi/down?id=5&sign=abcd***&uniq_id=devi***]"),
                         QStringLiteral("退出登录! [401] Token : [tok-***]  URL : [") + m_server->baseUrl() +
                             QStringLiteral("//tvapi/gone?token=tok-***&page=1]")}));
    }

    // An address that does not form a URL sends nothing, yet the caller still hears back
    // with nothing, on a later turn, so its failure path runs.
    void unformedAddressAnswersLater_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("post");
        QTest::newRow("base without scheme") << "127.0.0.1:8080"
                                             << "/tvapi/Index/getAppConfig" << false;
        QTest::newRow("host name base without scheme") << "localhost:8080"
                                                       << "/tvapi/x" << false;
        QTest::newRow("base without host, POST") << "http://"
                                                 << "/tvapi/x" << true;
        QTest::newRow("empty base") << ""
                                    << "tvapi/x" << false;
        QTest::newRow("full address without host") << "http://127.0.0.1:9"
                                                   << "http:///tvapi/x" << false;
    }
    void unformedAddressAnswersLater()
    {
        QFETCH(QString, base);
        QFETCH(QString, url);
        QFETCH(bool, post);
        ServiceSettings s = ServiceSettings::current();
        s.apiBase = base;
        ServiceSettings::set(s);
        QVERIFY(!Http::buildRequest(url).has_value());

        int calls = 0;
        Http::Reply got = QJsonObject{};
        QObject context;
        auto callback = [&](const Http::Reply &r) {
            ++calls;
            got = r;
        };
        if (post)
            Http::post(url, {{"a", 1}}, &context, callback);
        else
            Http::get(url, &context, callback);
        QCOMPARE(calls, 0); // never from inside the call
        QTRY_COMPARE(calls, 1);
        QVERIFY(!got.has_value());

        // A page closed before that turn hears nothing, as for any other request.
        bool late = false;
        auto *closing = new QObject;
        Http::get(url, closing, [&late](const Http::Reply &) { late = true; });
        delete closing;
        QTest::qWait(50);
        QVERIFY(!late);
        QCOMPARE(calls, 1);
        QVERIFY(m_server->requests().isEmpty());
    }

    // "code" and "isJiami" are whole 64-bit numbers: nothing is cut to 32 bits and a
    // number out of range or with a fraction is no integer.
    void wholeNumberMembers_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<bool>("success");
        QTest::addColumn<bool>("signsOut");
        QTest::newRow("code 2^32+1 is not 1")
            << QByteArray(R"("code":4294967297,"isJiami":0)") << true << false << false;
        QTest::newRow("code 2^32+401 is not 401")
            << QByteArray(R"("code":4294967697,"isJiami":0)") << true << false << false;
        QTest::newRow("code 1.0") << QByteArray(R"("code":1.0,"isJiami":0)") << true << true << false;
        QTest::newRow("code 401.0") << QByteArray(R"("code":401.0,"isJiami":0)") << false << false << true;
        QTest::newRow("code 1.5") << QByteArray(R"("code":1.5,"isJiami":0)") << false << false << false;
        QTest::newRow("code 1e300") << QByteArray(R"("code":1e300,"isJiami":0)") << false << false << false;
        QTest::newRow("code -1e300") << QByteArray(R"("code":-1e300,"isJiami":0)") << false << false << false;
        QTest::newRow("code largest 64-bit")
            << QByteArray(R"("code":9223372036854775807,"isJiami":0)") << true << false << false;
        QTest::newRow("code smallest 64-bit")
            << QByteArray(R"("code":-9223372036854775808,"isJiami":0)") << true << false << false;
        QTest::newRow("code 2^63") << QByteArray(R"("code":9223372036854775808,"isJiami":0)") << false
                                   << false << false;
        QTest::newRow("code 2^64+1") << QByteArray(R"("code":18446744073709551617,"isJiami":0)") << false
                                     << false << false;
        // Not 1: the data is not deciphered, and is given as it came.
        QTest::newRow("isJiami 2^32+1")
            << QByteArray(R"("code":1,"isJiami":4294967297)") << true << true << false;
        QTest::newRow("isJiami 1e300")
            << QByteArray(R"("code":1,"isJiami":1e300)") << false << false << false;
    }
    void wholeNumberMembers()
    {
        QFETCH(QByteArray, members);
        QFETCH(bool, answers);
        QFETCH(bool, success);
        QFETCH(bool, signsOut);
        signIn();
        const QByteArray body = "{" + members + ",\"msg\":\"ok\",\"data\":{\"a\":1}}";
        m_server->script(QStringLiteral("/tvapi/n"), DevServer::Answer{200, body, "application/json", 0});
        const Outcome out = runGet(QStringLiteral("/tvapi/n"));
        QVERIFY(out.done);
        QCOMPARE(out.reply.has_value(), answers);
        if (out.reply) {
            QCOMPARE(Http::isSuccess(*out.reply), success);
            QCOMPARE(out.reply->value("data").toObject().value("a").toInt(), 1);
        }
        QCOMPARE(Consts::token.isEmpty(), signsOut);
    }

    // A body over the cap is no reply, whether it is a valid envelope or not.
    void oversizedBodyIsNoReply()
    {
        const QByteArray head = "{\"code\":1,\"msg\":\"ok\",\"isJiami\":0,\"data\":\"";
        const QByteArray tail = "\"}";
        auto bodyOf = [&](qsizetype size) {
            return head + QByteArray(size - head.size() - tail.size(), 'x') + tail;
        };
        Http::setMaxReplyBytes(4096);
        m_server->script(QStringLiteral("/tvapi/fits"),
                         DevServer::Answer{200, bodyOf(4096), "application/json", 0});
        m_server->script(QStringLiteral("/tvapi/big"),
                         DevServer::Answer{200, bodyOf(4097), "application/json", 0});
        LogCapture log;
        const Outcome fits = runGet(QStringLiteral("/tvapi/fits"));
        const Outcome big = runGet(QStringLiteral("/tvapi/big"));
        const Outcome bigPost = runPost(QStringLiteral("/tvapi/big"), {});
        Http::setMaxReplyBytes(Http::kMaxReplyBytes);
        QVERIFY(fits.reply.has_value());
        QCOMPARE(fits.reply->value("data").toString().size(), 4096 - head.size() - tail.size());
        QVERIFY(big.done && bigPost.done);
        QVERIFY(!big.reply.has_value());
        QVERIFY(!bigPost.reply.has_value());
        QCOMPARE(log.lines(), (QStringList{"Error", "Error"}));
    }

    // A server that sends no length and keeps sending: the download stops once it passes
    // the cap, without waiting for an end that may never come.
    void endlessBodyIsCutOff()
    {
        Http::setMaxReplyBytes(64 * 1024);
        QTcpServer endless;
        QVERIFY(endless.listen(QHostAddress::LocalHost));
        QPointer<QTcpSocket> peer;
        bool answering = false;
        connect(&endless, &QTcpServer::newConnection, this, [&] {
            peer = endless.nextPendingConnection();
            connect(peer, &QTcpSocket::readyRead, peer, [&] {
                peer->readAll();
                if (std::exchange(answering, true))
                    return;
                peer->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\n\r\n");
                peer->write("{\"code\":1,\"isJiami\":0,\"data\":\"");
            });
        });
        // Keep the body coming for as long as the client reads it.
        QTimer feeder;
        connect(&feeder, &QTimer::timeout, this, [&] {
            if (answering && peer && peer->state() == QAbstractSocket::ConnectedState &&
                peer->bytesToWrite() < 256 * 1024)
                peer->write(QByteArray(16 * 1024, 'x'));
        });
        feeder.start(1);
        LogCapture log;
        const Outcome out =
            runGet(QStringLiteral("http://127.0.0.1:%1/tvapi/endless").arg(endless.serverPort()));
        QVERIFY(out.done);
        QVERIFY(!out.reply.has_value());
        QCOMPARE(log.lines(), QStringList{"Error"});
    }

    void decipheredData()
    {
        m_server->setEncipherAll(true);
        const Outcome got = runGet(QStringLiteral("/tvapi/Index/getAppConfig"));
        QVERIFY(got.reply.has_value());
        QVERIFY(got.reply->value("data").toObject().contains(QStringLiteral("config")));

        auto jiamiOf = [](const char *plain) {
            return QByteArray(R"({"code":1,"msg":"ok","isJiami":1,"data":")") +
                   encodeJiamiData(QString::fromUtf8(plain), TestSupport::kReplyKey).toLatin1() + "\"}";
        };
        struct Row
        {
            const char *plain;
            bool post;
            QJsonValue expected;
        };
        const Row rows[] = {
            {"{}", false, QJsonObject()},
            {"{}", true, QJsonArray()},
            {"[]", false, QJsonObject()},
            {"[]", true, QJsonArray()},
            {"[1,2]", false, QJsonObject()},
            {"[1,2]", true, QJsonObject()},
            {"{\"name\":\"ياخشى\"}", true, QJsonObject{{"name", QString::fromUtf8("ياخشى")}}},
        };
        for (const Row &row : rows) {
            m_server->script(QStringLiteral("/tvapi/j"),
                             DevServer::Answer{200, jiamiOf(row.plain), "application/json", 0});
            const Outcome out =
                row.post ? runPost(QStringLiteral("/tvapi/j"), {}) : runGet(QStringLiteral("/tvapi/j"));
            QVERIFY2(out.reply.has_value(), row.plain);
            QCOMPARE(out.reply->value("data"), row.expected);
        }
    }

    void transportError()
    {
        const QString base = m_server->baseUrl();
        m_server.reset(); // nothing listens any more
        LogCapture log;
        const Outcome out = runGet(base + QStringLiteral("/tvapi/x"));
        QVERIFY(!out.reply.has_value());
        QCOMPARE(log.lines(), QStringList{QStringLiteral("Error")});
    }

    // The count of requests under way: up as each goes out, down once as it ends however
    // it ends, and never up for one refused before sending.
    void liveRequestCount_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("sent");
        QTest::addColumn<bool>("answered");
        QTest::newRow("finished") << "ok" << true << true;
        QTest::newRow("failed with a server error") << "500" << true << true;
        QTest::newRow("failed: nobody listens") << "closed port" << true << true;
        QTest::newRow("aborted: its page closed while the reply was held") << "context gone" << true << false;
        QTest::newRow("refused before sending") << "unformed" << false << true;
    }
    void liveRequestCount()
    {
        QFETCH(QString, how);
        QFETCH(bool, sent);
        QFETCH(bool, answered);
        QCOMPARE(Http::liveRequests(), 0);
        m_server->script(QStringLiteral("/tvapi/ok"),
                         DevServer::Answer{200, R"({"code":1,"data":{},"isJiami":0})", "application/json", 0});
        m_server->script(QStringLiteral("/tvapi/500"), DevServer::Answer{500, "oops", "text/plain", 0});
        m_server->script(QStringLiteral("/tvapi/held"),
                         DevServer::Answer{200, R"({"code":1,"data":{},"isJiami":0})", "application/json", 5000});
        QString url;
        if (how == "ok") {
            url = QStringLiteral("/tvapi/ok");
        } else if (how == "500") {
            url = QStringLiteral("/tvapi/500");
        } else if (how == "closed port") {
            QTcpServer probe;
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            url = QStringLiteral("http://127.0.0.1:%1/tvapi/x").arg(probe.serverPort());
            probe.close();
        } else if (how == "context gone") {
            url = QStringLiteral("/tvapi/held");
        } else {
            url = QStringLiteral("http:///tvapi/x");
        }

        constexpr int kRequests = 3;
        LogCapture quiet;
        auto *context = new QObject;
        int calls = 0;
        QList<int> liveWhenAnswered;
        for (int i = 0; i < kRequests; ++i) {
            Http::get(url, context, [&](const Http::Reply &) {
                ++calls;
                liveWhenAnswered << Http::liveRequests();
            });
        }
        QCOMPARE(Http::liveRequests(), sent ? kRequests : 0);
        if (!answered) {
            QTRY_COMPARE(m_server->requestsTo(url).size(), kRequests);
            QCOMPARE(Http::liveRequests(), kRequests);
            delete context;
            context = nullptr;
            QCOMPARE(Http::liveRequests(), 0); // at once, not when the held replies come
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(calls, kRequests, 10000);
            // Each request is over by the time its caller hears back.
            QCOMPARE(liveWhenAnswered, sent ? (QList<int>{2, 1, 0}) : (QList<int>{0, 0, 0}));
        }
        QCOMPARE(Http::liveRequests(), 0);
        delete context;
        QTest::qWait(50);
        QCOMPARE(calls, answered ? kRequests : 0);
        QCOMPARE(Http::liveRequests(), 0);
    }

    // A host that holds a request (a head without end, a body dripped a byte at a time
    // well inside the time-out, or silence) holds back no request to another host; the
    // deadline ends it at the latest, its connection is closed, its head cost bounded
    // memory, and the next request to that host is answered.
    void heldRequestHoldsBackNothing_data()
    {
        QTest::addColumn<DevServer::Fault>("fault");
        QTest::newRow("header lines without end") << DevServer::Fault::EndlessHeaders;
        QTest::newRow("body dripped a byte at a time") << DevServer::Fault::DripBody;
        QTest::newRow("silence") << DevServer::Fault::Timeout;
    }
    void heldRequestHoldsBackNothing()
    {
        QFETCH(DevServer::Fault, fault);
        holdAt(fault);
        DevServer other;
        QVERIFY(other.listen() != 0);
        LogCapture log;
        const double residentBefore = ImageMemoryPurge::residentMB();

        QElapsedTimer clock;
        clock.start();
        bool over = false;
        Http::Reply held = QJsonObject{};
        QObject context;
        Http::get(QStringLiteral("/tvapi/held"), &context, [&](const Http::Reply &r) {
            over = true;
            held = r;
        });
        QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/tvapi/held")).size(), 1);
        // Another host answers meanwhile.
        const Outcome elsewhere = runGet(other.baseUrl() + QStringLiteral("/tvapi/Index/getAppConfig"));
        QVERIFY(elsewhere.reply.has_value());
        if (fault != DevServer::Fault::EndlessHeaders)
            QVERIFY(!over); // still held: the other host did not wait for it

        QTRY_VERIFY_WITH_TIMEOUT(over, kHeldDeadlineMs + kMarginMs);
        QVERIFY(!held.has_value());
        QVERIFY2(clock.elapsed() < kHeldDeadlineMs + kMarginMs, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(log.lines(), QStringList{QStringLiteral("Error")});
        QCOMPARE(m_server->heldAnswers().size(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(m_server->heldAnswers().constFirst().closedMs >= 0, kMarginMs);
        // The head was read only to its bound: what the fake got to send is what the
        // network buffers hold besides, not a stream that went on until the deadline.
        if (fault == DevServer::Fault::EndlessHeaders)
            QVERIFY2(m_server->endlessHeaderBytes() < 16 * 1024 * 1024,
                     qPrintable(QString::number(m_server->endlessHeaderBytes())));
        QVERIFY2(ImageMemoryPurge::residentMB() - residentBefore < 32 + TestSupport::kQuarantineMB,
                 qPrintable(QString::number(ImageMemoryPurge::residentMB() - residentBefore)));

        const Outcome next = runGet(QStringLiteral("/tvapi/Index/getAppConfig"));
        QVERIFY(next.reply.has_value());
    }

    // Each host has six connections; more requests wait for one. A request that ends,
    // however it ends, frees its connection, so the waiting ones go out.
    void endedRequestsFreeTheirConnections_data()
    {
        QTest::addColumn<DevServer::Fault>("fault");
        QTest::addColumn<bool>("closePage");
        QTest::newRow("their page closed") << DevServer::Fault::Timeout << true;
        QTest::newRow("silent past the time-out") << DevServer::Fault::Timeout << false;
        QTest::newRow("dripping past the deadline") << DevServer::Fault::DripBody << false;
        QTest::newRow("a head without end") << DevServer::Fault::EndlessHeaders << false;
    }
    void endedRequestsFreeTheirConnections()
    {
        QFETCH(DevServer::Fault, fault);
        QFETCH(bool, closePage);
        holdAt(fault);
        LogCapture quiet;
        auto page = std::make_unique<QObject>();
        int ended = 0;
        for (int i = 0; i < HttpConnectionPool::kPerHost; ++i)
            Http::get(QStringLiteral("/tvapi/held"), page.get(), [&ended](const Http::Reply &) { ++ended; });
        QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/tvapi/held")).size(), HttpConnectionPool::kPerHost);
        // A request counts its deadline from when it is asked for: this one is asked for
        // well before the held ones end, and with time to go once they have.
        if (fault == DevServer::Fault::DripBody)
            QTest::qWait(kHeldDeadlineMs / 2);
        Outcome next;
        QObject context;
        Http::get(QStringLiteral("/tvapi/Index/getAppConfig"), &context, [&next](const Http::Reply &r) {
            next.reply = r;
            next.done = true;
        });
        if (closePage)
            page.reset();
        QTRY_VERIFY_WITH_TIMEOUT(next.done, kHeldDeadlineMs + kMarginMs);
        QVERIFY(next.reply.has_value());
        QCOMPARE(ended, closePage ? 0 : HttpConnectionPool::kPerHost);
        QVERIFY(pool().openConnections(QUrl(m_server->baseUrl())) <= HttpConnectionPool::kPerHost);
    }

    // Requests one after another share one connection.
    void connectionIsKept()
    {
        for (int i = 0; i < 3; ++i)
            QVERIFY(runGet(QStringLiteral("/tvapi/Index/getAppConfig")).reply.has_value());
        QVERIFY(runPost(QStringLiteral("/api/x"), {{"a", 1}}).done);
        QCOMPARE(pool().openConnections(QUrl(m_server->baseUrl())), 1);
    }

    // The client against heads a real server or gateway may send, byte for byte: replies
    // without a body whatever coding their head names (HEAD with nginx's gzip on, 204, 304,
    // a length of 0, a 401 from a gateway), interim heads before the final one, redirects
    // that turn a POST into a GET, a header value that would end its line early, bytes
    // nobody asked for on a connection, and coded bodies that go on past the end of their
    // first gzip member. After each, a GET on the same host must get its own answer, on the
    // kept connection when the one before ended cleanly.
    void rawReplies_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("note"); // an "X-Note" header's value; none when empty
        QTest::addColumn<QByteArrayList>("answers");
        QTest::addColumn<QByteArray>("stray");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("status"); // 0: none
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArrayList>("lines"); // what the server saw, redirects followed
        QTest::addColumn<int>("connections");      // in all, the follow-up GET's included

        const int ok = QNetworkReply::NoError;
        const QByteArray okReply = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok";
        auto bodyless = [&](const char *name, const QByteArray &method, const QByteArray &answer, int error,
                            int status) {
            QTest::newRow(name) << method << QByteArray() << QByteArrayList{answer} << QByteArray() << error
                                << status << QByteArray() << QByteArrayList{method + " /a HTTP/1.1"} << 1;
        };
        bodyless("HEAD, coded, with the length of the body it would have", "HEAD",
                 "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Encoding: gzip\r\nContent-Length: "
                 "1234\r\n\r\n",
                 ok, 200);
        bodyless("204, coded", "GET", "HTTP/1.1 204 No Content\r\nContent-Encoding: gzip\r\n\r\n", ok, 204);
        bodyless("304, coded, with the length of the body it stands for", "GET",
                 "HTTP/1.1 304 Not Modified\r\nContent-Encoding: gzip\r\nContent-Length: 120\r\n\r\n", ok,
                 304);
        bodyless("200, coded, length 0", "GET",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 0\r\n\r\n", ok, 200);
        bodyless("401, coded, length 0", "GET",
                 "HTTP/1.1 401 Unauthorized\r\nContent-Encoding: gzip\r\nContent-Length: 0\r\n\r\n",
                 QNetworkReply::AuthenticationRequiredError, 401);
        bodyless("401, coded, length 0, to a POST", "POST",
                 "HTTP/1.1 401 Unauthorized\r\nContent-Encoding: gzip\r\nContent-Length: 0\r\n\r\n",
                 QNetworkReply::AuthenticationRequiredError, 401);
        bodyless("chunked, coded, no chunk", "GET",
                 "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
                 ok, 200);
        QTest::newRow("interim heads before the final one")
            << QByteArray("GET") << QByteArray()
            << QByteArrayList{"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </s.css>; "
                              "rel=preload\r\n\r\n" +
                              okReply}
            << QByteArray() << ok << 200 << QByteArray("ok") << QByteArrayList{"GET /a HTTP/1.1"} << 1;
        // 301, 302 and 303 turn a POST into a GET; 307 and 308 keep it. The rest of a
        // redirect's answer is not read: its connection goes.
        for (const int moved : {301, 302, 303, 307, 308}) {
            const QByteArray then = moved < 307 ? "GET" : "POST";
            QTest::addRow("%d, a POST then a %s", moved, then.constData())
                << QByteArray("POST") << QByteArray()
                << QByteArrayList{"HTTP/1.1 " + QByteArray::number(moved) +
                                      " Moved\r\nLocation: /b\r\nContent-Length: 0\r\n\r\n",
                                  okReply}
                << QByteArray() << ok << 200 << QByteArray("ok")
                << QByteArrayList{"POST /a HTTP/1.1", then + " /b HTTP/1.1"} << 2;
        }
        // A line break would end the header there and start one of the sender's choosing.
        for (const char *value : {"x\r\nInjected: 1", "x\nInjected: 1", "x\rInjected: 1"}) {
            QTest::addRow("a header value with %s", QByteArray(value).toPercentEncoding().constData())
                << QByteArray("GET") << QByteArray(value) << QByteArrayList{} << QByteArray()
                << int(QNetworkReply::ProtocolInvalidOperationError) << 0 << QByteArray() << QByteArrayList{}
                << 1;
        }
        // What no request asked for puts the connection out of step: it is closed, so the
        // bytes are never taken for the answer to the next request.
        const QByteArray stale = "HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nstale";
        QTest::newRow("bytes past the end of the answer")
            << QByteArray("GET") << QByteArray() << QByteArrayList{okReply + stale} << QByteArray() << ok
            << 200 << QByteArray("ok") << QByteArrayList{"GET /a HTTP/1.1"} << 2;
        QTest::newRow("bytes on the connection while it is idle")
            << QByteArray("GET") << QByteArray() << QByteArrayList{okReply} << stale << ok << 200
            << QByteArray("ok") << QByteArrayList{"GET /a HTTP/1.1"} << 2;

        // gzip members one after another are one body, as RFC 1952 has it; anything else
        // after the end of the coding (bytes that start no member, zeros, a member cut
        // short, or anything at all after a zlib stream) breaks the reply rather than be
        // dropped unread. The same by length, in chunks (cut across the members) and to the
        // close. The body is what was decoded before the fault showed.
        const int broken = QNetworkReply::ProtocolFailure;
        const QByteArray cd = gzipped("cd");
        struct Coded
        {
            const char *name;
            QByteArray coding;
            QByteArray bytes;
            int error;
            QByteArray body;
        };
        const Coded codedBodies[] = {
            {"two gzip members", "gzip", gzipped("ab") + cd, ok, "abcd"},
            {"three gzip members, one empty", "gzip", gzipped("ab") + gzipped("") + cd, ok, "abcd"},
            {"a gzip member, then bytes that start none", "gzip", gzipped("ab") + "garbage", broken, "ab"},
            {"a gzip member, then zeros", "gzip", gzipped("ab") + QByteArray(8, '\0'), broken, "ab"},
            {"a gzip member, then one cut short", "gzip", gzipped("ab") + cd.left(cd.size() - 6), broken,
             "abcd"},
            {"deflate, then more bytes", "deflate", compressed("ab", MAX_WBITS) + "cd", broken, "ab"},
            {"deflate, then a gzip member", "deflate", compressed("ab", MAX_WBITS) + cd, broken, "ab"},
        };
        for (const Coded &coded : codedBodies) {
            const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Encoding: " + coded.coding + "\r\n";
            QByteArray chunks;
            for (qsizetype at = 0; at < coded.bytes.size(); at += 7) {
                const QByteArray chunk = coded.bytes.mid(at, 7);
                chunks += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
            }
            const std::tuple<const char *, QByteArray, bool> framings[] = {
                {"by length",
                 head + "Content-Length: " + QByteArray::number(coded.bytes.size()) + "\r\n\r\n" + coded.bytes,
                 false},
                {"chunked", head + "Transfer-Encoding: chunked\r\n\r\n" + chunks + "0\r\n\r\n", false},
                {"to the close", head + "Connection: close\r\n\r\n" + coded.bytes, true},
            };
            for (const auto &[framing, answer, toTheClose] : framings) {
                const bool kept = coded.error == ok && !toTheClose;
                QTest::addRow("%s, %s", coded.name, framing)
                    << QByteArray("GET") << QByteArray() << QByteArrayList{answer} << QByteArray() << coded.error
                    << 200 << coded.body << QByteArrayList{"GET /a HTTP/1.1"} << (kept ? 1 : 2);
            }
        }
    }
    void rawReplies()
    {
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, note);
        QFETCH(QByteArrayList, answers);
        QFETCH(QByteArray, stray);
        QFETCH(int, error);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArrayList, lines);
        QFETCH(int, connections);

        RawPeer server;
        server.answers = answers;
        server.stray = stray;
        QVERIFY(server.listen());
        const QByteArray form = "k=v&n=1";
        QList<QPair<QByteArray, QByteArray>> headers;
        if (!note.isEmpty())
            headers.append(qMakePair(QByteArray("X-Note"), note));
        std::unique_ptr<QNetworkReply> reply(sendRaw(method, QUrl(server.base() + QStringLiteral("/a")),
                                                     headers, method == "POST" ? form : QByteArray()));
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
        QCOMPARE(int(reply->error()), error);
        const QVariant statusAttr = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        QCOMPARE(statusAttr.isValid() ? statusAttr.toInt() : 0, status);
        QCOMPARE(reply->readAll(), body);
        QByteArrayList seenLines;
        for (const RawPeer::Seen &request : std::as_const(server.seen)) {
            seenLines.append(request.line);
            // A GET or HEAD carries no body, nor the headers of one; a POST its whole form.
            if (request.line.startsWith("POST ")) {
                QCOMPARE(request.body, form);
            } else {
                QVERIFY2(request.body.isEmpty() && !request.hasHeader("content-length") &&
                             !request.hasHeader("content-type"),
                         request.head.constData());
            }
            QVERIFY(!request.hasHeader("injected"));
        }
        QCOMPARE(seenLines, lines);

        if (!stray.isEmpty())
            QTest::qWait(200); // the stray bytes come while the connection is idle
        const std::unique_ptr<QNetworkReply> next(
            sendRaw("GET", QUrl(server.base() + QStringLiteral("/next"))));
        QTRY_VERIFY_WITH_TIMEOUT(next->isFinished(), 5000);
        QCOMPARE(next->error(), QNetworkReply::NoError);
        QCOMPARE(next->readAll(), QByteArray("reply to GET /next HTTP/1.1"));
        QCOMPARE(server.connections, connections);
    }

    // A 401, whatever coding its head names over no body, signs the session out as any 401 does.
    void codedEmptyUnauthorizedSignsOut_data()
    {
        QTest::addColumn<bool>("post");
        QTest::newRow("GET") << false;
        QTest::newRow("POST") << true;
    }
    void codedEmptyUnauthorizedSignsOut()
    {
        QFETCH(bool, post);
        signIn();
        m_server->script(
            QStringLiteral("/tvapi/test"),
            DevServer::Answer{401, QByteArray(), "application/json", 0, {{"Content-Encoding", "gzip"}}});
        LogCapture log;
        const Outcome out = post ? runPost(QStringLiteral("/tvapi/test"), {{"k", "v"}})
                                 : runGet(QStringLiteral("/tvapi/test"));
        QVERIFY(out.done);
        QVERIFY(!out.reply.has_value());
        QVERIFY(Consts::token.isEmpty());
        QVERIFY(m_tokens->token().isEmpty());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().first().startsWith(QStringLiteral("退出登录! [401]")),
                 qPrintable(log.lines().first()));
        // The connection stays for the next request: the reply ended cleanly.
        QVERIFY(runGet(QStringLiteral("/tvapi/Index/getAppConfig")).reply.has_value());
        QCOMPARE(pool().openConnections(QUrl(m_server->baseUrl())), 1);
    }

    // The client's own bound on a body, decoded: a caller that sets none still has one, and
    // one that sets a bound, higher or lower, has that one. A body known too large from its
    // length is not read at all.
    void bodyBound_data()
    {
        QTest::addColumn<qint64>("bound"); // the request's; 0: none set
        QTest::addColumn<qint64>("size");  // of the body, decoded
        QTest::addColumn<bool>("coded");
        QTest::addColumn<int>("members"); // gzip members the coded body is made of
        QTest::addColumn<bool>("whole");
        const qint64 mb = 1024 * 1024;
        const qint64 standing = HttpAccessManager::kDefaultMaxBodyBytes;
        QTest::newRow("none set: a coded body past the default")
            << qint64(0) << standing + mb << true << 1 << false;
        QTest::newRow("none set: a coded body at the default") << qint64(0) << standing << true << 1 << true;
        QTest::newRow("none set: a coded body in three members, past the default")
            << qint64(0) << standing + mb << true << 3 << false;
        QTest::newRow("raised: the same body") << standing + 2 * mb << standing + mb << true << 1 << true;
        QTest::newRow("lowered: a coded body past it") << mb << mb + 1 << true << 1 << false;
        QTest::newRow("lowered: a coded body in three members, at it") << mb << mb << true << 3 << true;
        QTest::newRow("lowered: a coded body in three members, past it") << mb << mb + 1 << true << 3 << false;
        QTest::newRow("lowered: a plain body past it, by its length") << mb << mb + 1 << false << 1 << false;
        QTest::newRow("lowered: a plain body at it") << mb << mb << false << 1 << true;
    }
    void bodyBound()
    {
        QFETCH(qint64, bound);
        QFETCH(qint64, size);
        QFETCH(bool, coded);
        QFETCH(int, members);
        QFETCH(bool, whole);
        const QByteArray plain(size, 'x');
        QByteArray body = coded ? QByteArray() : plain;
        for (int i = 0; coded && i < members; ++i) {
            const qsizetype from = size * i / members;
            body += gzipped(plain.mid(from, size * (i + 1) / members - from));
        }
        QList<QPair<QByteArray, QByteArray>> headers;
        if (coded)
            headers.append(qMakePair(QByteArray("Content-Encoding"), QByteArray("gzip")));
        m_server->script(QStringLiteral("/tvapi/body"),
                         DevServer::Answer{200, body, "text/plain", 0, headers});
        QNetworkRequest request(QUrl(m_server->baseUrl() + QStringLiteral("/tvapi/body")));
        if (bound > 0)
            request.setAttribute(HttpAccessManager::MaxBodyBytesAttribute, bound);
        std::unique_ptr<QNetworkReply> reply(Http::manager().get(request));
        qint64 largest = 0;
        connect(reply.get(), &QNetworkReply::downloadProgress, this,
                [&largest](qint64 received, qint64) { largest = std::max(largest, received); });
        QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 20000);
        const qint64 limit = bound > 0 ? bound : HttpAccessManager::kDefaultMaxBodyBytes;
        QVERIFY2(largest <= limit, qPrintable(QString::number(largest)));
        if (whole) {
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->readAll().size(), size);
        } else {
            QCOMPARE(reply->error(), QNetworkReply::ProtocolFailure);
            if (!coded)
                QCOMPARE(largest, 0); // its length told: nothing of it was taken
        }
    }

    // Through a forward proxy: plain HTTP goes to the proxy in absolute form, with the
    // proxy's credentials when it has them, on a connection kept for the next request;
    // HTTPS asks for a tunnel (which this proxy, as many, refuses but to port 443). The
    // application's proxy, like the system's, is never used for a loopback address.
    void proxyRoutes_data()
    {
        QTest::addColumn<QString>("scheme");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("applicationWide"); // the application's proxy rather than the manager's
        QTest::addColumn<QByteArray>("line");      // the proxy's first request line; PORT: the origin's
        QTest::addColumn<QByteArray>("credentials");
        QTest::newRow("plain HTTP: absolute form")
            << "http"
            << ""
            << "" << false << QByteArray("GET http://127.0.0.1:PORT/a?q=1%202 HTTP/1.1") << QByteArray();
        QTest::newRow("plain HTTP: absolute form, with the proxy's credentials")
            << "http"
            << "ann"
            << "p@ss:word" << false << QByteArray("GET http://127.0.0.1:PORT/a?q=1%202 HTTP/1.1")
            << QByteArray("Basic ") + QByteArray("ann:p@ss:word").toBase64();
        QTest::newRow("HTTPS: a tunnel")
            << "https"
            << ""
            << "" << false << QByteArray("CONNECT 127.0.0.1:PORT HTTP/1.1") << QByteArray();
        QTest::newRow("the application's proxy: not for loopback")
            << "http"
            << ""
            << "" << true << QByteArray() << QByteArray();
    }
    void proxyRoutes()
    {
        QFETCH(QString, scheme);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, applicationWide);
        QFETCH(QByteArray, line);
        QFETCH(QByteArray, credentials);
        RawPeer proxy(true);
        RawPeer origin;
        QVERIFY(proxy.listen() && origin.listen());
        const QNetworkProxy through(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.port(), user,
                                    password);
        const QNetworkProxy applicationBefore = QNetworkProxy::applicationProxy();
        const bool systemBefore = QNetworkProxyFactory::usesSystemConfiguration();
        const auto restore = qScopeGuard([&] {
            Http::manager().setProxy(QNetworkProxy(QNetworkProxy::DefaultProxy));
            QNetworkProxy::setApplicationProxy(applicationBefore);
            QNetworkProxyFactory::setUseSystemConfiguration(systemBefore);
        });
        if (applicationWide)
            QNetworkProxy::setApplicationProxy(through);
        else
            Http::manager().setProxy(through);

        const QUrl url(QStringLiteral("%1://127.0.0.1:%2/a?q=1 2").arg(scheme).arg(origin.port()));
        for (int i = 0; i < 2; ++i) {
            const std::unique_ptr<QNetworkReply> reply(sendRaw("GET", url));
            QTRY_VERIFY_WITH_TIMEOUT(reply->isFinished(), 5000);
            if (line.isEmpty()) {
                QCOMPARE(reply->error(), QNetworkReply::NoError);
                QCOMPARE(reply->readAll(), QByteArray("reply to GET /a?q=1%202 HTTP/1.1"));
                continue;
            }
            QCOMPARE(origin.seen.size(), 0);
            const QByteArray expected = QByteArray(line).replace("PORT", QByteArray::number(origin.port()));
            QCOMPARE(proxy.seen.last().line, expected);
            if (scheme == QLatin1String("https")) {
                QVERIFY(reply->error() != QNetworkReply::NoError); // refused: "Proxy denied connection"
                continue;
            }
            QCOMPARE(reply->error(), QNetworkReply::NoError);
            QCOMPARE(reply->readAll(), "reply to " + expected);
            const RawPeer::Seen &sent = proxy.seen.last();
            QCOMPARE(sent.header("host"), "127.0.0.1:" + QByteArray::number(origin.port()));
            QCOMPARE(sent.header("proxy-authorization"), credentials);
            QCOMPARE(sent.hasHeader("proxy-authorization"), !credentials.isEmpty());
        }
        if (line.isEmpty()) {
            QCOMPARE(proxy.seen.size(), 0);
            QCOMPARE(origin.seen.size(), 2);
        } else if (scheme == QLatin1String("http")) {
            QCOMPARE(proxy.connections, 1); // kept for the second request
        }
    }

    // A kept connection the server closed as the request went out: the request goes once
    // more on a new connection. A new connection closed before any answer is not tried again.
    void closedKeptConnectionIsTriedOnceMore()
    {
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost));
        const QByteArray reply = R"({"code":1,"msg":"ok","data":{},"isJiami":0})";
        int requests = 0;
        bool refuseFresh = false;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *peer = server.nextPendingConnection();
            auto served = std::make_shared<int>(0);
            connect(peer, &QTcpSocket::readyRead, peer, [&, peer, served] {
                if (!peer->readAll().contains("\r\n\r\n"))
                    return;
                ++requests;
                // The first request of a connection is answered, the next finds it closed;
                // with refuseFresh every request finds its connection closed.
                if (refuseFresh || (*served)++ > 0) {
                    peer->abort();
                    return;
                }
                peer->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                            QByteArray::number(reply.size()) + "\r\n\r\n" + reply);
            });
        });
        const QString url = QStringLiteral("http://127.0.0.1:%1/tvapi/x").arg(server.serverPort());
        LogCapture log;
        QVERIFY(runGet(url).reply.has_value());
        QCOMPARE(requests, 1);
        QVERIFY(runGet(url).reply.has_value()); // closed, then sent again on a new connection
        QCOMPARE(requests, 3);
        QVERIFY(log.lines().isEmpty());

        refuseFresh = true;
        const QString fresh = QStringLiteral("http://127.0.0.1:%1/tvapi/y").arg(server.serverPort());
        const int before = requests;
        const Outcome failed = runGet(fresh);
        QVERIFY(failed.done);
        QVERIFY(!failed.reply.has_value());
        // The kept connection (closed) and one new one at most.
        QVERIFY(requests - before <= 2);
    }

    // A body in gzip's coding, in one member or several, is taken off it; a broken or cut
    // coding is no reply, and one that would expand past the cap is stopped as it grows.
    void gzipBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("answers");
        const QByteArray envelope = R"({"code":1,"msg":"ok","data":{"name":"ياخشى"},"isJiami":0})";
        const QByteArray whole = gzipped(envelope);
        QTest::newRow("whole") << whole << true;
        QTest::newRow("in two members") << gzipped(envelope.left(20)) + gzipped(envelope.mid(20)) << true;
        QTest::newRow("cut short") << whole.left(whole.size() - 6) << false;
        QTest::newRow("not gzip") << QByteArray("this was never compressed") << false;
        const QByteArray bomb =
            gzipped("{\"code\":1,\"isJiami\":0,\"data\":\"" + QByteArray(64 * 1024 * 1024, 'x') + "\"}");
        QTest::newRow("expands past the cap") << bomb << false;
    }
    void gzipBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, answers);
        QVERIFY(!body.isEmpty());
        m_server->script(QStringLiteral("/tvapi/gz"), DevServer::Answer{200, body, "application/json", 0,
                                                                      {{"Content-Encoding", "gzip"}}});
        LogCapture log;
        const double residentBefore = ImageMemoryPurge::residentMB();
        const Outcome out = runGet(QStringLiteral("/tvapi/gz"));
        QVERIFY(out.done);
        QCOMPARE(out.reply.has_value(), answers);
        if (answers)
            QCOMPARE(out.reply->value("data").toObject().value("name").toString(), QString::fromUtf8("ياخشى"));
        else
            QCOMPARE(log.lines(), QStringList{QStringLiteral("Error")});
        // 64 MB in 64 KB: stopped at the 32 MB cap, with room for what is freed late.
        QVERIFY(ImageMemoryPurge::residentMB() - residentBefore < 80 + TestSupport::kQuarantineMB);
        const auto requests = m_server->requestsTo(QStringLiteral("/tvapi/gz"));
        QCOMPARE(requests.size(), 1);
        QVERIFY(requests.first().header("accept-encoding").contains("gzip"));
    }

    // Certificates are always checked: a server whose certificate does not verify never sees
    // the request, and the caller gets no reply. Trusting the same certificate in this test
    // process (only) makes the same request succeed, so the failure was the check and
    // nothing else.
    void tlsCertificatesAreChecked_data()
    {
        QTest::addColumn<QString>("altNames");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("answers");
        QTest::newRow("self-signed, not trusted") << QStringLiteral("IP:127.0.0.1") << false << false;
        QTest::newRow("trusted") << QStringLiteral("IP:127.0.0.1") << true << true;
        QTest::newRow("trusted, for another host") << QStringLiteral("DNS:other.invalid") << true << false;
    }
    void tlsCertificatesAreChecked()
    {
        QFETCH(QString, altNames);
        QFETCH(bool, trusted);
        QFETCH(bool, answers);
        QVERIFY2(QSslSocket::supportsSsl(), "Qt has no TLS backend here");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("openssl")).isEmpty(),
                 "the openssl command makes the test certificates (scripts/setup installs it)");
        const QString commonName = altNames.startsWith(QLatin1String("IP:")) ? altNames.mid(3) : altNames.mid(4);
        const SelfSigned pair = selfSigned(commonName, altNames);
        QVERIFY(!pair.certificate.isNull() && !pair.key.isNull());

        QSslServer server;
        QSslConfiguration serverTls = QSslConfiguration::defaultConfiguration();
        serverTls.setLocalCertificate(pair.certificate);
        serverTls.setPrivateKey(pair.key);
        serverTls.setPeerVerifyMode(QSslSocket::VerifyNone);
        server.setSslConfiguration(serverTls);
        const QByteArray reply = R"({"code":1,"msg":"ok","data":{"over":"tls"},"isJiami":0})";
        int handshakes = 0;
        QByteArray received; // what came over the encrypted channel, on any connection
        connect(&server, &QSslServer::startedEncryptionHandshake, this, [&](QSslSocket *peer) {
            ++handshakes;
            connect(peer, &QIODevice::readyRead, peer, [&, peer] {
                received += peer->readAll();
                if (received.contains("\r\n\r\n"))
                    peer->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                QByteArray::number(reply.size()) + "\r\n\r\n" + reply);
            });
        });
        QVERIFY(server.listen(QHostAddress::LocalHost));

        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        const auto restore = qScopeGuard([before] { QSslConfiguration::setDefaultConfiguration(before); });
        if (trusted) {
            QSslConfiguration trusting = before;
            trusting.addCaCertificate(pair.certificate);
            QSslConfiguration::setDefaultConfiguration(trusting);
        }

        const QString url = QStringLiteral("https://127.0.0.1:%1/tvapi/tls").arg(server.serverPort());
        LogCapture log;
        const Outcome out = runGet(url);
        QVERIFY(out.done);
        QCOMPARE(handshakes, 1); // the server was reached: what failed came after
        QCOMPARE(out.reply.has_value(), answers);
        if (answers) {
            QCOMPARE(out.reply->value("data").toObject().value("over").toString(), QStringLiteral("tls"));
            QVERIFY(received.startsWith("GET /tvapi/tls HTTP/1.1\r\n"));
            return;
        }
        QCOMPARE(log.lines(), QStringList{QStringLiteral("Error")});
        QVERIFY2(received.isEmpty(), received.constData()); // not a byte of the request

        // The same through the manager, to see why: the handshake failed.
        QNetworkReply *raw = Http::manager().get(QNetworkRequest(QUrl(url)));
        const auto dispose = qScopeGuard([raw] { delete raw; });
        QTRY_VERIFY_WITH_TIMEOUT(raw->isFinished(), 10000);
        QCOMPARE(raw->error(), QNetworkReply::SslHandshakeFailedError);
        QCOMPARE(handshakes, 2);
        QVERIFY(received.isEmpty());
    }

    void callbackDiesWithItsContext()
    {
        m_server->script(
            QStringLiteral("/tvapi/slow"),
            DevServer::Answer{200, R"({"code":1,"data":{},"isJiami":0})", "application/json", 300});
        bool called = false;
        auto *context = new QObject;
        Http::get(QStringLiteral("/tvapi/slow"), context, [&called](const Http::Reply &) { called = true; });
        QTRY_COMPARE(m_server->requestsTo(QStringLiteral("/tvapi/slow")).size(), 1);
        delete context;
        QTest::qWait(600);
        QVERIFY(!called);
    }
};

QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
