// The fake service's faulty answers: what a failing, lying or stalling service sends, down
// to the socket, so tests see the client meet each one the way it would over a network.
#include "DevServer.h"

#include <QHttpServerResponder>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

#include <functional>
#include <limits>

#include <sys/socket.h>

namespace {

constexpr qsizetype kHugeBytes = 50 * 1024 * 1024;
constexpr qsizetype kHugeChunkBytes = 1024 * 1024;
constexpr int kDripSteps = 60;
constexpr int kDripIntervalMs = 25;

QByteArray statusLine(int status)
{
    static const QHash<int, QByteArray> reasons{{200, "OK"}, {302, "Found"}};
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasons.value(status, "Status") + "\r\n";
}

// Every leaf of another JSON type; objects and arrays keep their shape, so the wrong
// types reach as deep as the records read.
QJsonValue wrongTyped(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Object: {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), wrongTyped(it.value()));
        return out;
    }
    case QJsonValue::Array: {
        QJsonArray out;
        for (const QJsonValue &element : value.toArray())
            out.append(wrongTyped(element));
        return out;
    }
    case QJsonValue::String:
        return 7;
    case QJsonValue::Double:
        return QStringLiteral("seven");
    case QJsonValue::Bool:
        return QJsonArray{value};
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return value;
}

// Every "current_page", at any depth, set to page; the rest as it was.
QJsonValue withPageNumber(const QJsonValue &value, qint64 page)
{
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), it.key() == QLatin1String("current_page") ? QJsonValue(page)
                                                                            : withPageNumber(it.value(), page));
        return out;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &element : value.toArray())
            out.append(withPageNumber(element, page));
        return out;
    }
    return value;
}

// answer's head at once, then its body step bytes every intervalMs: one reply that takes
// its time.
void drip(QTcpSocket *socket, const DevServer::Answer &answer, qsizetype step, int intervalMs)
{
    socket->write(statusLine(answer.status) + "Content-Type: " + answer.contentType + "\r\nContent-Length: " +
                  QByteArray::number(answer.body.size()) + "\r\n\r\n");
    auto *timer = new QTimer(socket);
    auto sent = std::make_shared<qsizetype>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [timer, socket, sent, step, body = answer.body] {
        socket->write(body.mid(*sent, step));
        *sent += step;
        if (*sent >= body.size())
            timer->deleteLater();
    });
    timer->start(intervalMs);
}

} // namespace

const QList<DevServer::Fault> &DevServer::allFaults()
{
    static const QList<Fault> all{Fault::Timeout,        Fault::ServerError, Fault::Unauthorized, Fault::NotJson,
                                  Fault::Truncated,      Fault::Undecipherable, Fault::WrongTypes, Fault::Huge,
                                  Fault::SlowDrip,       Fault::Reset,       Fault::CrossHostRedirect,
                                  Fault::EndlessHeaders, Fault::DripBody};
    return all;
}

const QList<DevServer::Fault> &DevServer::pageFaults()
{
    static const QList<Fault> pages{Fault::PageAtIntMax, Fault::PageAtLargest, Fault::PageStuck};
    return pages;
}

QString DevServer::faultName(Fault fault)
{
    switch (fault) {
    case Fault::Timeout:
        return QStringLiteral("timeout");
    case Fault::ServerError:
        return QStringLiteral("http500");
    case Fault::Unauthorized:
        return QStringLiteral("http401");
    case Fault::NotJson:
        return QStringLiteral("notjson");
    case Fault::Truncated:
        return QStringLiteral("truncated");
    case Fault::Undecipherable:
        return QStringLiteral("undecipherable");
    case Fault::WrongTypes:
        return QStringLiteral("wrongtypes");
    case Fault::Huge:
        return QStringLiteral("huge");
    case Fault::SlowDrip:
        return QStringLiteral("slowdrip");
    case Fault::Reset:
        return QStringLiteral("reset");
    case Fault::CrossHostRedirect:
        return QStringLiteral("redirect");
    case Fault::EndlessHeaders:
        return QStringLiteral("endlessheaders");
    case Fault::DripBody:
        return QStringLiteral("dripbody");
    case Fault::PageAtIntMax:
        return QStringLiteral("pageintmax");
    case Fault::PageAtLargest:
        return QStringLiteral("pagelargest");
    case Fault::PageStuck:
        return QStringLiteral("pagestuck");
    }
    return {};
}

void DevServer::answerWithFault(const Request &request, Fault fault, QHttpServerResponder &&responder)
{
    QTcpSocket *socket = responder.socket();
    // The responder stays with its connection until the client closes it: the raw faults
    // write to the socket themselves, and Timeout never writes at all.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    connect(socket, &QAbstractSocket::disconnected, this, [held]() mutable { held.reset(); },
            Qt::SingleShotConnection);
    if (fault == Fault::Timeout || fault == Fault::EndlessHeaders || fault == Fault::DripBody) {
        const qsizetype index = m_heldAnswers.size();
        m_heldAnswers.append({request.path, QDeadlineTimer::current().deadline(), -1});
        connect(
            socket, &QAbstractSocket::disconnected, this,
            [this, index] { m_heldAnswers[index].closedMs = QDeadlineTimer::current().deadline(); },
            Qt::SingleShotConnection);
    }

    auto sendWhole = [socket](int status, const QByteArray &contentType, const QByteArray &body,
                              const QByteArray &extraHeaders = {}) {
        socket->write(statusLine(status) + "Content-Type: " + contentType + "\r\n" + extraHeaders +
                      "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
    };
    const QByteArray json = "application/json; charset=utf-8";
    // The usual answer with its data changed by change, sent in the clear (the change is
    // made to the plain text).
    auto sendChanged = [this, &request, &sendWhole, &json](const std::function<QJsonValue(const QJsonValue &)> &change) {
        const Cipher cipher = m_cipher;
        m_cipher = Cipher::Plain;
        const Answer usual = usualAnswer(request);
        m_cipher = cipher;
        const QJsonDocument document = QJsonDocument::fromJson(usual.body);
        if (!document.isObject()) {
            sendWhole(usual.status, usual.contentType, usual.body);
            return;
        }
        QJsonObject reply = document.object();
        reply.insert(QStringLiteral("data"), change(reply.value(QStringLiteral("data"))));
        sendWhole(usual.status, json, QJsonDocument(reply).toJson(QJsonDocument::Compact));
    };

    switch (fault) {
    case Fault::Timeout:
        return;
    case Fault::ServerError:
        sendWhole(500, "text/plain", "Internal Server Error");
        return;
    case Fault::Unauthorized:
        sendWhole(401, json, R"({"code":401,"msg":"unauthorized","data":null,"isJiami":0})");
        return;
    case Fault::NotJson:
        sendWhole(200, "text/html", "<html><body><h1>502 Bad Gateway</h1><p>nginx</p></body></html>");
        return;
    case Fault::Truncated: {
        const QByteArray body = usualAnswer(request).body;
        socket->write(statusLine(200) + "Content-Type: " + json + "\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\n\r\n" + body.left(body.size() / 2));
        socket->disconnectFromHost();
        return;
    }
    case Fault::Undecipherable: {
        // Base64 of bytes that are not UTF-8: no key makes JSON text of them.
        const QByteArray data = QByteArray("\xff\xfe\xc3\x28 not a reply \x80\x81").toBase64();
        sendWhole(200, json, R"({"code":1,"msg":"ok","isJiami":1,"data":")" + data + "\"}");
        return;
    }
    case Fault::WrongTypes:
        sendChanged(wrongTyped);
        return;
    case Fault::PageAtIntMax:
        sendChanged([](const QJsonValue &data) { return withPageNumber(data, std::numeric_limits<qint32>::max()); });
        return;
    case Fault::PageAtLargest:
        sendChanged([](const QJsonValue &data) { return withPageNumber(data, std::numeric_limits<qint64>::max()); });
        return;
    case Fault::PageStuck:
        sendChanged([](const QJsonValue &data) { return withPageNumber(data, 1); });
        return;
    case Fault::Huge: {
        // No length: the client learns the size only as the bytes arrive. The body goes a
        // chunk at a time as the socket drains: the fake shares the client's event loop in
        // tests, and building and queueing 50 MB at once would hold that loop itself.
        const QByteArray head = R"({"code":1,"msg":"ok","isJiami":0,"data":{"pad":")";
        const QByteArray tail = "\"}}";
        socket->write(statusLine(200) + "Content-Type: " + json + "\r\nConnection: close\r\n\r\n" + head);
        auto left = std::make_shared<qsizetype>(kHugeBytes - head.size() - tail.size());
        auto writeMore = [socket, left, tail] {
            static const QByteArray chunk(kHugeChunkBytes, 'A');
            if (*left <= 0 || socket->bytesToWrite() > 0)
                return;
            const qsizetype n = std::min(*left, chunk.size());
            socket->write(n == chunk.size() ? chunk : chunk.left(n));
            *left -= n;
            if (*left == 0) {
                socket->write(tail);
                socket->disconnectFromHost();
            }
        };
        connect(socket, &QAbstractSocket::bytesWritten, socket, writeMore);
        writeMore();
        return;
    }
    case Fault::SlowDrip: {
        const Answer usual = usualAnswer(request);
        drip(socket, usual, std::max<qsizetype>(1, (usual.body.size() + kDripSteps - 1) / kDripSteps),
             kDripIntervalMs);
        return;
    }
    case Fault::Reset: {
        // Linger 0: closing sends a reset, not an orderly end.
        const linger reset{1, 0};
        ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
        socket->abort();
        return;
    }
    case Fault::EndlessHeaders: {
        // A piece at a time as the socket drains, as Huge does: the fake shares the
        // client's thread in tests, and must keep it turning however long this goes on.
        socket->write(statusLine(200));
        auto writeMore = [this, socket] {
            static const QByteArray lines = [] {
                QByteArray out;
                for (int i = 0; i < 256; ++i)
                    out += "X-Filler-" + QByteArray::number(i) + ": " + QByteArray(48, 'a') + "\r\n";
                return out;
            }();
            if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
                return;
            socket->write(lines);
            m_endlessHeaderBytes += lines.size();
        };
        connect(socket, &QAbstractSocket::bytesWritten, socket, writeMore);
        writeMore();
        return;
    }
    case Fault::DripBody:
        drip(socket, usualAnswer(request), 1, m_dripIntervalMs);
        return;
    case Fault::CrossHostRedirect: {
        const QString base =
            m_redirectBase.isEmpty() ? QStringLiteral("http://localhost:%1").arg(m_port) : m_redirectBase;
        QString target = base + request.rawPath;
        if (!request.rawQuery.isEmpty())
            target += QLatin1Char('?') + request.rawQuery;
        sendWhole(302, "text/plain", "moved", "Location: " + target.toUtf8() + "\r\n");
        return;
    }
    }
}
