/*
 * Reads one HTTP/1.x reply through a state machine that feed drives: status line, header lines,
 * then body, ending in done or failed. takeLine gathers a line that may arrive split over several
 * feeds into m_line and charges its bytes to a running counter checked against a bound. headEnded
 * picks the body's framing from the status, Transfer-Encoding and Content-Length, and feedBody and
 * feedChunked then take the body's bytes. feed returns right after the head, so the caller feeds
 * the rest of its bytes again, and calls endOfStream when the connection closes.
 */
#include "net/HttpResponseParser.h"

#include <algorithm>
#include <cstring>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t';
}

// Whether any of the comma-separated lists in values holds token (any case).
bool hasToken(const QList<QByteArray> &values, QByteArrayView token)
{
    // Each field value is split on commas, so "Connection: Keep-Alive, Upgrade" yields the tokens
    // "Keep-Alive" and "Upgrade".
    for (const QByteArray &value : values) {
        for (const QByteArray &item : value.split(',')) {
            if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

bool isDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isHexDigits(QByteArrayView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}

} // namespace

HttpResponseParser::HttpResponseParser(bool bodyExpected) : m_bodyExpected(bodyExpected) {}

QList<QByteArray> HttpResponseParser::values(QByteArrayView name) const
{
    QList<QByteArray> out;
    // A linear scan, so repeated fields come back in the order they arrived.
    for (const auto &[key, value] : m_headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            out.append(value);
    }
    return out;
}

bool HttpResponseParser::reusable() const
{
    // A body that runs to the close cannot be followed by another reply on the same connection, so
    // it never counts as reusable.
    return m_state == State::Done && m_framing != Framing::UntilClose && !m_closes;
}

void HttpResponseParser::fail(const QString &why)
{
    m_state = State::Failed;
    m_failure = why;
    // A partial line is dropped so that nothing of it survives the failure.
    m_line.clear();
}

bool HttpResponseParser::takeLine(QByteArrayView data, qsizetype &used, qsizetype limit, qsizetype *counted)
{
    const char *start = data.data() + used;
    const qsizetype available = data.size() - used;
    const void *newline = available > 0 ? std::memchr(start, '\n', size_t(available)) : nullptr;
    // Without a newline, every remaining byte is taken and held as a partial line until a later
    // feed completes it.
    const qsizetype take = newline ? static_cast<const char *>(newline) - start + 1 : available;
    // The bytes are counted before the line is whole, so an endless line fails once it passes the
    // limit, not when it ends.
    if (*counted + take > limit) {
        fail(m_state == State::Body ? QStringLiteral("a chunk line or the trailers ran past their bound")
                                    : QStringLiteral("the header block ran past its bound"));
        return false;
    }
    *counted += take;
    used += take;
    // The newline itself is not stored; a carriage return before it is chopped once the line is
    // whole.
    m_line.append(start, newline ? take - 1 : take);
    if (!newline)
        return false;
    if (m_line.endsWith('\r'))
        m_line.chop(1);
    return true;
}

qsizetype HttpResponseParser::feed(QByteArrayView data, QByteArray *body)
{
    qsizetype used = 0;
    while (used < data.size()) {
        switch (m_state) {
        case State::StatusLine:
        case State::HeaderLines: {
            if (!takeLine(data, used, kMaxHeadBytes, &m_headBytes)) {
                // Anything but a status line shows in its first bytes.
                if (m_state == State::StatusLine && m_line.size() >= 5 && !m_line.startsWith("HTTP/"))
                    fail(QStringLiteral("not an HTTP reply"));
                if (m_state == State::Failed)
                    return used;
                // A line without its end used up all the data, so the loop ends here.
                break;
            }
            if (m_state == State::StatusLine)
                statusLine();
            else
                headerLine();
            m_line.clear();
            if (m_state == State::Failed)
                return used;
            // A 1xx head sets the state back to StatusLine and the loop goes on, so only a final
            // head stops here.
            if (m_state == State::Body || m_state == State::Done)
                return used; // the caller looks at the head before the body
            break;
        }
        case State::Body:
            used += feedBody(data.sliced(used), body);
            break;
        case State::Done:
        case State::Failed:
            return used;
        }
    }
    return used;
}

void HttpResponseParser::statusLine()
{
    // Blank lines before a status line are left over from the reply before.
    if (m_line.isEmpty())
        return;
    // "HTTP/1.x NNN reason"
    const QByteArray &line = m_line;
    // "HTTP/1.1 200 OK" passes: "1" at 7, a space at 8, "200" at 9 to 11 and a space at 12.
    // "HTTP/1.1 200" with no reason passes as well, with an empty reason.
    if (line.size() < 12 || !line.startsWith("HTTP/1.") || (line[7] != '0' && line[7] != '1') || line[8] != ' ' ||
        !isDigits(QByteArrayView(line).sliced(9, 3)) || (line.size() > 12 && line[12] != ' ')) {
        fail(QStringLiteral("not an HTTP/1 status line"));
        return;
    }
    m_minorVersion = line[7] - '0';
    m_status = line.mid(9, 3).toInt();
    m_reason = line.mid(13).trimmed();
    // The fields of an interim head are dropped, so only the final head's fields remain.
    m_headers.clear();
    m_state = State::HeaderLines;
}

void HttpResponseParser::headerLine()
{
    if (m_line.isEmpty()) {
        headEnded();
        return;
    }
    // A leading space or tab marks a folded line; it is joined to the previous field with one
    // space, and dropped when no field came before it.
    if (isSpace(m_line.front())) {
        // A folded line continues the field before it.
        if (!m_headers.isEmpty())
            m_headers.last().second += ' ' + m_line.trimmed();
        return;
    }
    const qsizetype colon = m_line.indexOf(':');
    // A line like ": x" or "Name : x" is skipped.
    if (colon <= 0 || isSpace(m_line.at(colon - 1)))
        return; // not a field: passed over, as browsers do
    m_headers.append({m_line.left(colon), m_line.mid(colon + 1).trimmed()});
}

void HttpResponseParser::headEnded()
{
    if (m_status >= 100 && m_status < 200) {
        if (m_status == 101) {
            fail(QStringLiteral("the server switched protocols"));
            return;
        }
        // An interim head; the final one follows, within the same bound.
        m_state = State::StatusLine;
        return;
    }
    const QList<QByteArray> connection = values("connection");
    // An HTTP/1.1 connection closes only on "close"; an HTTP/1.0 one closes unless "keep-alive"
    // was sent.
    m_closes = hasToken(connection, "close") || (m_minorVersion == 0 && !hasToken(connection, "keep-alive"));

    m_headDone = true;
    m_state = State::Body;
    // HEAD replies and 204 and 304 carry no body whatever their headers say, so the reply is done
    // at once.
    if (!m_bodyExpected || m_status == 204 || m_status == 304) {
        m_framing = Framing::None;
        m_state = State::Done;
        return;
    }
    const QList<QByteArray> codings = values("transfer-encoding");
    // Transfer-Encoding is checked first, so it overrides any Content-Length.
    if (!codings.isEmpty()) {
        // Only a final "chunked" marks where the body ends; any other coding runs to the close.
        const QByteArray last = codings.constLast().split(',').constLast().trimmed();
        m_framing = last.compare("chunked", Qt::CaseInsensitive) == 0 ? Framing::Chunked : Framing::UntilClose;
        m_chunk = Chunk::SizeLine;
        return;
    }
    const QList<QByteArray> lengths = values("content-length");
    if (lengths.isEmpty()) {
        m_framing = Framing::UntilClose;
        return;
    }
    // Repeated lengths must agree, or the body's end is anyone's guess.
    qint64 length = -1;
    for (const QByteArray &value : lengths) {
        for (const QByteArray &item : value.split(',')) {
            const QByteArray digits = item.trimmed();
            // At most 18 digits keeps the value below 10^18, inside qint64. "5, 5" gives 5, while
            // "5, 6" or an empty item such as a trailing comma fails.
            bool ok = digits.size() <= 18 && isDigits(digits);
            const qint64 n = ok ? digits.toLongLong(&ok) : -1;
            if (!ok || (length >= 0 && n != length)) {
                fail(QStringLiteral("an invalid Content-Length"));
                return;
            }
            length = n;
        }
    }
    m_framing = Framing::Length;
    m_length = length;
    m_left = length;
    // A zero length finishes the reply with no body bytes.
    if (length == 0)
        m_state = State::Done;
}

qsizetype HttpResponseParser::feedBody(QByteArrayView data, QByteArray *body)
{
    switch (m_framing) {
    case Framing::Length: {
        // Only this reply's bytes are taken; anything after them stays in data for the caller.
        const qsizetype take = qsizetype(std::min<qint64>(m_left, data.size()));
        body->append(data.data(), take);
        m_left -= take;
        if (m_left == 0)
            m_state = State::Done;
        return take;
    }
    case Framing::UntilClose:
        body->append(data.data(), data.size());
        return data.size();
    case Framing::Chunked:
        return feedChunked(data, body);
    case Framing::None:
        // No body is read, and nothing is consumed.
        m_state = State::Done;
        return 0;
    }
    return 0;
}

qsizetype HttpResponseParser::feedChunked(QByteArrayView data, QByteArray *body)
{
    qsizetype used = 0;
    // The loop stops once the trailers end, leaving the bytes that follow unread.
    while (used < data.size() && m_state == State::Body) {
        switch (m_chunk) {
        case Chunk::SizeLine: {
            // The counter starts at the bytes already held from a split line, so the bound applies
            // to the whole line across feeds.
            qsizetype lineBytes = m_line.size();
            if (!takeLine(data, used, kMaxLineBytes, &lineBytes))
                return used;
            QByteArray size = m_line;
            m_line.clear();
            // A chunk extension is dropped, so "1a;name=val" reads as hex 1a, which is 26 bytes.
            if (const qsizetype extension = size.indexOf(';'); extension >= 0)
                size.truncate(extension);
            size = size.trimmed();
            // Hex digits and nothing else: toLongLong would also take a sign, a "0x" or digits
            // cut off by a NUL, reading a size where the coding has none. 15 digits stay
            // within 64 bits.
            bool ok = size.size() <= 15 && isHexDigits(size);
            const qint64 n = ok ? size.toLongLong(&ok, 16) : -1;
            if (!ok || n < 0) {
                fail(QStringLiteral("an invalid chunk size"));
                return used;
            }
            m_left = n;
            // A zero-sized chunk is the last one, and the trailers follow it.
            m_chunk = n == 0 ? Chunk::Trailers : Chunk::Data;
            break;
        }
        case Chunk::Data: {
            const qsizetype take = qsizetype(std::min<qint64>(m_left, data.size() - used));
            body->append(data.data() + used, take);
            used += take;
            m_left -= take;
            if (m_left == 0)
                m_chunk = Chunk::DataEnd;
            break;
        }
        case Chunk::DataEnd: {
            qsizetype lineBytes = m_line.size();
            // A bound of 2 admits only "\r\n" or a bare "\n" after the chunk data; "x\r\n" is 3
            // bytes and fails.
            if (!takeLine(data, used, 2, &lineBytes))
                return used;
            if (!m_line.isEmpty()) {
                fail(QStringLiteral("a chunk without its line end"));
                return used;
            }
            m_chunk = Chunk::SizeLine;
            break;
        }
        case Chunk::Trailers: {
            // m_trailerBytes adds up over every trailer line, so all the trailers together stay
            // within kMaxHeadBytes.
            if (!takeLine(data, used, kMaxHeadBytes, &m_trailerBytes))
                return used;
            // Trailer fields are read and dropped, never added to the headers; an empty line ends
            // the reply.
            const bool end = m_line.isEmpty();
            m_line.clear();
            if (end)
                m_state = State::Done;
            break;
        }
        }
    }
    return used;
}

void HttpResponseParser::endOfStream()
{
    if (m_state == State::Body && m_framing == Framing::UntilClose) {
        m_state = State::Done;
        return;
    }
    // A close before the head ended, in the middle of a chunk, or short of a Content-Length fails
    // the reply.
    if (m_state != State::Done && m_state != State::Failed)
        fail(QStringLiteral("the connection closed before the reply ended"));
}
