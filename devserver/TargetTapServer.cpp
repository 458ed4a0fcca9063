#include "TargetTapServer.h"

#include <QList>
#include <QTcpSocket>

#include <algorithm>
#include <utility>

namespace {
// A request head longer than this is nothing the client sends; stop following then.
constexpr qsizetype kMaxLine = 64 * 1024;
} // namespace

// Follows one connection's byte stream through its requests (request line, headers, a
// body of Content-Length bytes) and keeps the targets of the requests not answered yet.
struct TargetTapServer::Tap
{
    enum class State
    {
        RequestLine,
        Headers,
        Body,
        Lost // a framing it does not follow (chunked bodies): no more targets
    };

    qint64 consumed = 0;        // stream bytes QHttpServer has read
    qint64 scanned = 0;         // stream bytes this tap has looked at
    qint64 availableBefore = 0; // unread bytes when the last read began
    State state = State::RequestLine;
    QByteArray line;
    qint64 contentLength = 0;
    bool chunked = false;
    qint64 bodyLeft = 0;
    QList<QByteArray> targets;

    void feed(const QByteArray &bytes)
    {
        qsizetype i = 0;
        while (i < bytes.size() && state != State::Lost) {
            if (state == State::Body) {
                const qint64 take = std::min<qint64>(bodyLeft, bytes.size() - i);
                i += take;
                bodyLeft -= take;
                if (bodyLeft == 0)
                    state = State::RequestLine;
                continue;
            }
            const char c = bytes.at(i++);
            if (c != '\n') {
                line.append(c);
                if (line.size() > kMaxLine)
                    lose();
                continue;
            }
            if (line.endsWith('\r'))
                line.chop(1);
            endLine();
            line.clear();
        }
    }

    void endLine()
    {
        if (state == State::RequestLine) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.isEmpty())
                return; // blank lines between requests
            const QList<QByteArray> parts = trimmed.split(' ');
            targets.append(parts.size() >= 2 ? parts.at(1) : QByteArray());
            state = State::Headers;
            contentLength = 0;
            chunked = false;
            return;
        }
        if (!line.isEmpty()) {
            const qsizetype colon = line.indexOf(':');
            const QByteArray name = line.left(colon).trimmed().toLower();
            const QByteArray value = line.mid(colon + 1).trimmed();
            if (name == "content-length")
                contentLength = value.toLongLong();
            else if (name == "transfer-encoding" && value.toLower().contains("chunked"))
                chunked = true;
            return;
        }
        if (chunked) {
            lose();
            return;
        }
        bodyLeft = contentLength;
        state = bodyLeft > 0 ? State::Body : State::RequestLine;
    }

    void lose()
    {
        state = State::Lost;
        targets.clear();
        line.clear();
    }
};

TargetTapServer::TargetTapServer(QObject *parent) : QTcpServer(parent) {}

TargetTapServer::~TargetTapServer() = default;

void TargetTapServer::followServerReads()
{
    // newConnection comes after QHttpServer took the socket and began to read from it, so
    // a handler hooked now runs after QHttpServer's on every read.
    connect(this, &QTcpServer::newConnection, this, &TargetTapServer::hookNewSockets);
}

void TargetTapServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QTcpSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    auto tap = std::make_shared<Tap>();
    m_taps.insert(socket, tap);
    // Before QHttpServer reads: look at every byte not seen yet.
    connect(socket, &QTcpSocket::readyRead, this, [socket, tap] {
        const QByteArray unread = socket->peek(socket->bytesAvailable());
        tap->availableBefore = unread.size();
        const qint64 fresh = tap->scanned - tap->consumed;
        if (fresh < unread.size()) {
            tap->feed(unread.mid(fresh));
            tap->scanned = tap->consumed + unread.size();
        }
    });
    connect(socket, &QObject::destroyed, this, [this, socket] {
        m_taps.remove(socket);
        m_unhooked.removeAll(socket);
    });
    m_unhooked.append(socket);
    addPendingConnection(socket);
}

void TargetTapServer::hookNewSockets()
{
    for (QTcpSocket *socket : std::exchange(m_unhooked, {})) {
        const std::shared_ptr<Tap> tap = m_taps.value(socket);
        if (!tap)
            continue;
        // After QHttpServer read: what it took off the front is behind both of us now.
        connect(socket, &QTcpSocket::readyRead, this, [socket, tap] {
            tap->consumed += tap->availableBefore - socket->bytesAvailable();
            tap->availableBefore = socket->bytesAvailable();
        });
    }
}

QByteArray TargetTapServer::takeTarget(QTcpSocket *socket)
{
    const std::shared_ptr<Tap> tap = m_taps.value(socket);
    if (!tap || tap->targets.isEmpty())
        return {};
    return tap->targets.takeFirst();
}
