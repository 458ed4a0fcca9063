#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <memory>
#include <optional>

class QHttpServer;
class TargetTapServer;

// A fake of the service on plain HTTP over loopback, for tests and the demo. Known
// paths answer from the demo catalogue; a test can script what any path answers.
class DevServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;
        QString rawPath; // as sent, e.g. "//tvapi/Index/getAppConfig"
        QString path;    // with repeated leading slashes folded: "/tvapi/Index/getAppConfig"
        QString rawQuery;
        QUrlQuery query;
        QList<QPair<QByteArray, QByteArray>> headers; // in the order they arrived
        QByteArray body;

        QByteArray header(const QByteArray &name) const;
        bool hasHeader(const QByteArray &name) const;
        // The form body as name -> value (for POSTs), read as a form is: "%XX" escapes
        // decoded and "+" a blank. Empty when any pair is malformed (a character that had
        // to be escaped, a bad escape, no "=") or a name comes twice.
        QHash<QString, QString> form() const;
        // The value of name in the query, read as the service reads a query: "%XX" escapes
        // decoded, "+" a plus and "=" inside a value itself (the play-address key token
        // is sent with its Base64 text bare). Absent when the name is missing or the query
        // is malformed as a form would be.
        std::optional<QString> queryValue(const QString &name) const;
    };

    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        int delayMs = 0;
        // Further response headers (Cache-Control, ETag, ...), in order.
        QList<QPair<QByteArray, QByteArray>> headers = {};
    };

    // Which catalogue replies go out enciphered. Mixed (the default): the ones the
    // catalogue marks (the user refresh, every second page of the home feed and of the
    // filter results), as the real service sends some enciphered and some not; only with
    // a 32-character reply key. The configuration is plain unless All.
    enum class Cipher
    {
        Mixed,
        Plain,
        All
    };

    using Handler = std::function<Answer(const Request &request)>;

    // The ways a path's answer can go wrong, for tests of how the client survives a
    // service that fails, lies or stalls.
    enum class Fault
    {
        Timeout,        // never answers; the connection stays open
        ServerError,    // HTTP 500 with a page of text
        Unauthorized,   // HTTP 401
        NotJson,        // 200 with an HTML page
        Truncated,      // 200 promising the whole body, half of it sent, then the connection closed
        Undecipherable, // an envelope marked enciphered whose data does not decipher
        WrongTypes,     // the usual answer with every value inside "data" of another JSON type
        Huge,           // 200 with a 50 MB body of unstated length
        SlowDrip,       // the usual answer, a few bytes at a time over about 1.5 s
        Reset,          // the connection reset before any answer
        CrossHostRedirect, // 302 to the same path on another host (see setRedirectBase)
        EndlessHeaders, // a status line, then header lines without end, as fast as the client reads
        DripBody,       // the usual answer's head, then its body one byte every drip interval
        // A paged list's page numbers: the usual answer, every "current_page" in it changed.
        PageAtIntMax,   // to 2147483647, the largest 32-bit number
        PageAtLargest,  // to 9223372036854775807, the largest number a page can have
        PageStuck,      // to 1, whatever page was asked for
    };
    Q_ENUM(Fault)
    // Every fault but the page numbers' ones.
    static const QList<Fault> &allFaults();
    // The page numbers' faults, which only the replies of a paged list can meet.
    static const QList<Fault> &pageFaults();
    static QString faultName(Fault fault);

    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, or 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:PORT"

    // The key replies are enciphered with (32 hex digits); the same the client reads.
    void setReplyKey(const QString &key) { m_replyKey = key; }
    const QString &replyKey() const { return m_replyKey; }
    void setCipher(Cipher mode) { m_cipher = mode; }
    Cipher cipher() const { return m_cipher; }
    // Encipher every catalogue reply's "data" (on), or none of them (off).
    void setEncipherAll(bool on) { m_cipher = on ? Cipher::All : Cipher::Plain; }
    bool encipherAll() const { return m_cipher == Cipher::All; }

    // A catalogue route: what path answers unless a test scripted otherwise.
    void handle(const QString &path, Handler handler);
    // A catalogue route for every path under prefix (e.g. "/movie/"); exact routes win.
    void handlePrefix(const QString &prefix, Handler handler);
    // A scripted answer for path, in place of the catalogue's, until cleared.
    void script(const QString &path, const Answer &answer);
    void script(const QString &path, Handler handler);
    void clearScripts();

    // Answers every request to path with fault, in place of scripts and the catalogue,
    // until cleared.
    void injectFault(const QString &path, Fault fault);
    void clearFaults();
    // Where CrossHostRedirect points, e.g. another server's "http://localhost:PORT"; by
    // default this server under the name "localhost", another host to the client.
    void setRedirectBase(const QString &base) { m_redirectBase = base; }
    // How long DripBody waits between two bytes: 25 s by default, shorter than a client's
    // idle time-out, so only a deadline on the whole request ends it. Tests shorten it
    // below the time-out they set.
    void setDripIntervalMs(int ms) { m_dripIntervalMs = ms; }
    int dripIntervalMs() const { return m_dripIntervalMs; }

    // The answers of the faults that never end by themselves (Timeout, EndlessHeaders,
    // DripBody), so tests can see that the client let go of each: when it began and, once
    // the client closed its connection, when that was (ms on QDeadlineTimer::current()).
    struct HeldAnswer
    {
        QString path;
        qint64 beganMs = 0;
        qint64 closedMs = -1;
    };
    const QList<HeldAnswer> &heldAnswers() const { return m_heldAnswers; }
    // Header bytes EndlessHeaders has handed to the network so far, over all its answers.
    qint64 endlessHeaderBytes() const { return m_endlessHeaderBytes; }

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // The reply envelope: {"code", "msg", "data", "isJiami"}; data enciphered on request.
    QByteArray envelope(int code, const QJsonValue &data, bool encipher = false,
                        const QString &msg = QStringLiteral("ok")) const;
    // The envelope, enciphered when encipherAll is on.
    Answer ok(const QJsonValue &data, int code = 1) const;
    // The envelope of a catalogue reply: enciphered under All, and under Mixed when
    // encipherWhenMixed and the reply key can encipher.
    Answer reply(const QJsonValue &data, bool encipherWhenMixed, int code = 1,
                 const QString &msg = QStringLiteral("ok")) const;

    // Signed-in users of the fake, by token: the record refreshInfo answers with.
    void setUser(const QString &token, const QJsonObject &user);
    void removeUser(const QString &token);
    std::optional<QJsonObject> user(const QString &token) const;

signals:
    void requestReceived(const DevServer::Request &request);

private:
    void respond(const Request &request, class QHttpServerResponder &&responder);
    // What the scripts, the routes or the prefix routes answer (404 for none of them).
    Answer usualAnswer(const Request &request);
    void answerWithFault(const Request &request, Fault fault, class QHttpServerResponder &&responder);

    std::unique_ptr<QHttpServer> m_server;
    TargetTapServer *m_tap = nullptr; // owned by m_server
    quint16 m_port = 0;
    QString m_replyKey;
    Cipher m_cipher = Cipher::Mixed;
    QHash<QString, Handler> m_routes;
    QList<QPair<QString, Handler>> m_prefixRoutes;
    QHash<QString, QJsonObject> m_users;
    QHash<QString, Handler> m_scripts;
    QHash<QString, Fault> m_faults;
    QString m_redirectBase;
    int m_dripIntervalMs = 25 * 1000;
    QList<HeldAnswer> m_heldAnswers;
    qint64 m_endlessHeaderBytes = 0;
    QList<Request> m_requests;
};
