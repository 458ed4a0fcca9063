#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

// One HTTP/1.x response read from a connection's bytes as they come, in bounded memory
// and time: the head (the status line and header lines, interim 1xx heads included) may
// take at most kMaxHeadBytes, a chunk-size line kMaxLineBytes and the trailers
// kMaxHeadBytes. A server that sends more fails the response, so an endless header block
// ends as soon as it passes the bound instead of growing for ever.
class HttpResponseParser
{
public:
    // 64 KB: the heads of the service are well under 1 KB; browsers and servers allow
    // 8 to 64 KB.
    static constexpr qsizetype kMaxHeadBytes = 64 * 1024;
    static constexpr qsizetype kMaxLineBytes = 4 * 1024;

    using Headers = QList<QPair<QByteArray, QByteArray>>;

    // bodyExpected is false for a HEAD request, whose reply has no body whatever its
    // headers say.
    explicit HttpResponseParser(bool bodyExpected = true);

    // Reads from data what belongs to this response and returns how many bytes that was.
    // It stops right after the head, so the caller can look at it before the body comes;
    // body bytes, their chunk framing taken off, are appended to body.
    qsizetype feed(QByteArrayView data, QByteArray *body);
    // The connection has closed: ends a body that runs to the close, fails anything else.
    void endOfStream();

    bool headDone() const { return m_headDone; }
    bool done() const { return m_state == State::Done; }
    bool failed() const { return m_state == State::Failed; }
    const QString &failure() const { return m_failure; }

    int status() const { return m_status; }
    const QByteArray &reason() const { return m_reason; }
    // The header fields of the final head, in the order they came; names as sent.
    const Headers &headers() const { return m_headers; }
    // The values of every field of that name (any case), in order.
    QList<QByteArray> values(QByteArrayView name) const;
    // The body length the head announces, -1 when it runs to the close or comes in chunks.
    qint64 contentLength() const { return m_framing == Framing::Length ? m_length : -1; }
    // Done, with a body whose end was marked, and the server keeps the connection: the
    // connection may carry another request.
    bool reusable() const;

private:
    enum class State
    {
        StatusLine,
        HeaderLines,
        Body,
        Done,
        Failed
    };
    enum class Framing
    {
        None,
        Length,
        Chunked,
        UntilClose
    };
    enum class Chunk
    {
        SizeLine,
        Data,
        DataEnd,
        Trailers
    };

    // Takes bytes up to a line end into m_line, within limit; true once a line is whole.
    bool takeLine(QByteArrayView data, qsizetype &used, qsizetype limit, qsizetype *counted);
    void fail(const QString &why);
    void statusLine();
    void headerLine();
    void headEnded();
    qsizetype feedBody(QByteArrayView data, QByteArray *body);
    qsizetype feedChunked(QByteArrayView data, QByteArray *body);

    bool m_bodyExpected;
    State m_state = State::StatusLine;
    Framing m_framing = Framing::None;
    Chunk m_chunk = Chunk::SizeLine;
    QString m_failure;
    QByteArray m_line;
    qsizetype m_headBytes = 0;
    qsizetype m_trailerBytes = 0;
    bool m_headDone = false;
    int m_minorVersion = 1;
    int m_status = 0;
    QByteArray m_reason;
    Headers m_headers;
    qint64 m_length = 0;
    qint64 m_left = 0; // of the body with a length, or of the current chunk
    bool m_closes = false;
};
