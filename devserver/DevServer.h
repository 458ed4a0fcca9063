#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QUrlQuery>
#include <functional>
#include <memory>

class QHttpServer;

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
        // The form body as name -> value (for POSTs).
        QHash<QString, QString> form() const;
    };

    struct Answer
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json; charset=utf-8";
        int delayMs = 0;
    };

    using Handler = std::function<Answer(const Request &request)>;

    explicit DevServer(QObject *parent = nullptr);
    ~DevServer() override;

    // Listens on 127.0.0.1; port 0 picks a free one. Returns the port, or 0 on failure.
    quint16 listen(quint16 port = 0);
    quint16 port() const { return m_port; }
    QString baseUrl() const; // "http://127.0.0.1:PORT"

    // The key replies are enciphered with (32 hex digits); the same the client reads.
    void setReplyKey(const QString &key) { m_replyKey = key; }
    const QString &replyKey() const { return m_replyKey; }
    // Encipher every catalogue reply's "data", as the real service may.
    void setEncipherAll(bool on) { m_encipherAll = on; }
    bool encipherAll() const { return m_encipherAll; }

    // A catalogue route: what path answers unless a test scripted otherwise.
    void handle(const QString &path, Handler handler);
    // A scripted answer for path, in place of the catalogue's, until cleared.
    void script(const QString &path, const Answer &answer);
    void script(const QString &path, Handler handler);
    void clearScripts();

    const QList<Request> &requests() const { return m_requests; }
    QList<Request> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

    // The reply envelope: {"code", "msg", "data", "isJiami"}; data enciphered on request.
    QByteArray envelope(int code, const QJsonValue &data, bool encipher = false,
                        const QString &msg = QStringLiteral("ok")) const;
    // The envelope, enciphered when encipherAll is on.
    Answer ok(const QJsonValue &data, int code = 1) const;

signals:
    void requestReceived(const DevServer::Request &request);

private:
    void respond(const Request &request, class QHttpServerResponder &&responder);

    std::unique_ptr<QHttpServer> m_server;
    quint16 m_port = 0;
    QString m_replyKey;
    bool m_encipherAll = false;
    QHash<QString, Handler> m_routes;
    QHash<QString, Handler> m_scripts;
    QList<Request> m_requests;
};
