// The bytes of an HTTP/1.x reply, as a possibly hostile server sends them, through the
// client's reply parser (HttpResponseParser) and, when the head names gzip or deflate,
// the body decoder (HttpContentDecoder), both driven as the connection's reader drives
// them. Beyond not crashing, the parser must keep what it promises:
//  - the same reply however the bytes are cut: fed as they come, a byte at a time and in
//    uneven pieces, the same head, body, end and verdict (and the same decoded body);
//  - the head, interim heads included, takes at most kMaxHeadBytes; after it, the
//    framing read between two body bytes (a chunk's line end and the next size line) at
//    most 2 + kMaxLineBytes, and the trailers at most kMaxHeadBytes more;
//  - every call makes progress until the reply is over, stops right after the head, and
//    adds no more body than the bytes it read;
//  - the body is what the head's framing says: the bytes after the head up to the
//    length, all of them to the close, or the chunks' data as a plain reading of the
//    chunked coding (hex sizes, line ends, the same bounds) finds it;
//  - once done or failed it stays so, and reads nothing more;
//  - the decoder takes every body byte it is given or finds the stream broken: bytes after
//    the end of the coding (but a further gzip member) are never left over unread.
//
// Input: byte 0 holds options (bit 0: the request was a HEAD; bit 1: the connection
// closes after the last byte), byte 1 seeds the uneven cuts, the rest is what the server
// sent. In that rest 0xFE n c (n from 1) stands for n * 256 copies of the byte c, so that
// short inputs reach the bounds; 0xFE 0x00 is a plain 0xFE.
#include "FuzzSupport.h"

#include "net/HttpContentDecoder.h"
#include "net/HttpResponseParser.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstdint>
#include <optional>

namespace {

using Parser = HttpResponseParser;

constexpr qsizetype kMaxHead = Parser::kMaxHeadBytes;
constexpr qsizetype kMaxLine = Parser::kMaxLineBytes;
// Four head bounds: room to pass every bound, small enough to feed a byte at a time.
constexpr qsizetype kMaxExpanded = 4 * kMaxHead + 4096;
// What the decoder may make of a body before the check stops it, as the caller's size
// cap would: a small gzip body may expand a thousandfold.
constexpr qsizetype kMaxDecoded = 1024 * 1024;

QByteArray expand(QByteArrayView in)
{
    QByteArray out;
    for (qsizetype i = 0; i < in.size() && out.size() < kMaxExpanded; ++i) {
        const auto c = static_cast<unsigned char>(in[i]);
        if (c != 0xFE || i + 1 >= in.size()) {
            out.append(in[i]);
            continue;
        }
        const auto n = static_cast<unsigned char>(in[i + 1]);
        if (n == 0) {
            out.append(in[i]);
            ++i;
        } else if (i + 2 < in.size()) {
            out.append(QByteArray(std::min<qsizetype>(qsizetype(n) * 256, kMaxExpanded - out.size()), in[i + 2]));
            i += 2;
        } else {
            out.append(in[i]);
        }
    }
    return out;
}

// The body's coding taken off as the connection's reader does it: the coded bytes kept
// until the decoder has used them, decoded a piece of at most maxOut at a time.
class Decoding
{
public:
    explicit Decoding(qsizetype maxOut) : m_maxOut(maxOut) {}

    void deliver(QByteArrayView bytes)
    {
        if (m_failed || m_capped)
            return;
        if (!m_started && !bytes.isEmpty()) {
            m_started = true;
            m_gzip = bytes[0] == '\x1f'; // no zlib header starts so (its method would be 15)
        }
        m_coded.append(bytes);
        qsizetype used = 0;
        for (;;) {
            QByteArray piece("left over");
            const bool endedBefore = m_decoder.ended();
            const QByteArrayView rest = QByteArrayView(m_coded).sliced(used);
            const qsizetype n = m_decoder.decode(rest, &piece, m_maxOut);
            FUZZ_CHECK(n >= -1 && n <= rest.size());
            FUZZ_CHECK(piece.size() <= m_maxOut);
            // Progress, or a broken stream, for any input left: after an end too. Without
            // input only what the decoder holds back comes out, and nothing after an end.
            if (rest.isEmpty()) {
                FUZZ_CHECK(n == 0);
                if (endedBefore)
                    FUZZ_CHECK(piece.isEmpty() && m_decoder.ended());
            } else {
                FUZZ_CHECK(n != 0 || !piece.isEmpty());
            }
            // After an end only a gzip member may follow, and only a gzip member: after a zlib
            // stream any byte breaks it at once; a byte that starts no gzip member breaks
            // it as soon as the header shows it, and it never ends properly again.
            if (endedBefore && !rest.isEmpty()) {
                if (!m_gzip)
                    FUZZ_CHECK(n == -1);
                m_noMemberFollowed = m_noMemberFollowed || rest[0] != '\x1f';
            }
            if (n < 0) {
                FUZZ_CHECK(piece.isEmpty());
                m_failed = true;
                // A broken stream stays broken.
                QByteArray again;
                FUZZ_CHECK(m_decoder.decode("\x1f\x8b\x08", &again, m_maxOut) == -1 && again.isEmpty());
                return;
            }
            used += n;
            m_out.append(piece);
            if (m_out.size() >= kMaxDecoded) {
                m_out.truncate(kMaxDecoded);
                m_capped = true;
                return;
            }
            if (piece.isEmpty() && n == 0)
                break;
        }
        FUZZ_CHECK(used == m_coded.size()); // nothing left over unread
        m_coded.remove(0, used);
    }

    const QByteArray &out() const { return m_out; }
    bool failed() const { return m_failed; }
    bool capped() const { return m_capped; }
    bool ended() const { return m_decoder.ended(); }
    bool noMemberFollowed() const { return m_noMemberFollowed; }

private:
    HttpContentDecoder m_decoder;
    qsizetype m_maxOut;
    QByteArray m_coded;
    QByteArray m_out;
    bool m_started = false; // a body byte came
    bool m_gzip = false;
    bool m_noMemberFollowed = false; // bytes after an end that start no gzip member
    bool m_failed = false;
    bool m_capped = false;
};

struct Outcome
{
    bool headDone = false;
    bool done = false;
    bool failed = false;
    bool reusable = false;
    int status = 0;
    QByteArray reason;
    Parser::Headers headers;
    qint64 contentLength = -1;
    qsizetype headEnd = -1; // bytes read when the head was over
    qsizetype consumed = 0;
    QByteArray body;
    bool chunked = false;
    std::optional<QByteArray> decoded; // when the head names a coding the decoder takes
    bool decodeFailed = false;
    bool decodeEnded = false;
    bool decodeCapped = false;

    bool sameReply(const Outcome &o) const
    {
        return headDone == o.headDone && done == o.done && failed == o.failed && reusable == o.reusable &&
               status == o.status && reason == o.reason && headers == o.headers &&
               contentLength == o.contentLength && headEnd == o.headEnd && consumed == o.consumed &&
               body == o.body && chunked == o.chunked;
    }
};

enum class Cut
{
    AsTheyCome, // everything there is, each time
    ByteByByte,
    Uneven
};

// Whether the head frames its body in chunks: its last transfer coding is "chunked".
bool isChunked(const Parser &parser)
{
    const QList<QByteArray> codings = parser.values("transfer-encoding");
    return !codings.isEmpty() &&
           codings.constLast().split(',').constLast().trimmed().compare("chunked", Qt::CaseInsensitive) == 0;
}

bool sameDecoding(const Outcome &a, const Outcome &b)
{
    if (a.decoded.has_value() != b.decoded.has_value())
        return false;
    if (!a.decoded)
        return true;
    // A broken stream fails the reply: what came out before the break is dropped, and how
    // much that was depends on the pieces. The cap may come before the break is seen.
    if (a.decodeCapped || b.decodeCapped) {
        if (a.decodeCapped && b.decodeCapped)
            return *a.decoded == *b.decoded;
        return a.decodeCapped ? b.decodeFailed : a.decodeFailed;
    }
    if (a.decodeFailed || b.decodeFailed)
        return a.decodeFailed == b.decodeFailed;
    return *a.decoded == *b.decoded && a.decodeEnded == b.decodeEnded;
}

// Feeds raw to a parser cut as cut says, as the connection's reader does: each piece
// until it is used or the reply is over. Checks every call on the way.
Outcome run(const QByteArray &raw, bool bodyExpected, bool closes, Cut cut, uint32_t seed)
{
    Parser parser(bodyExpected);
    Outcome out;
    std::optional<Decoding> decoding;
    const qsizetype maxOut = cut == Cut::AsTheyCome ? 256 * 1024 : cut == Cut::ByteByByte ? 7 : 1 + seed % 4096;
    // Framing bytes read since the last body byte (or the end of the head).
    qsizetype framing = 0;
    bool chunked = false; // read once, at the end of the head
    uint32_t state = seed * 2654435761u + 1;
    qsizetype pos = 0;
    bool stop = false;
    while (pos < raw.size() && !stop) {
        qsizetype size = raw.size() - pos;
        if (cut == Cut::ByteByByte) {
            size = 1;
        } else if (cut == Cut::Uneven) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            // Mostly small pieces, now and then a large one.
            const qsizetype limit = (state & 7) == 0 ? 65536 : (state & 1) ? 16 : 512;
            size = std::min<qsizetype>(size, 1 + qsizetype((state >> 8) % uint32_t(limit)));
        }
        const QByteArrayView piece = QByteArrayView(raw).sliced(pos, size);
        qsizetype used = 0;
        while (used < piece.size() && !parser.done()) {
            const bool headBefore = parser.headDone();
            const qsizetype bodyBefore = out.body.size();
            const qsizetype taken = parser.feed(piece.sliced(used), &out.body);
            const qsizetype added = out.body.size() - bodyBefore;
            FUZZ_CHECK(taken >= 0 && taken <= piece.size() - used);
            FUZZ_CHECK(added <= taken);
            used += taken;
            FUZZ_CHECK(!(parser.done() && parser.failed()));
            FUZZ_CHECK(!parser.done() || parser.headDone());
            if (!headBefore) {
                // The head, interim heads and blank lines before them included, within its bound.
                FUZZ_CHECK(pos + used <= kMaxHead);
                FUZZ_CHECK(added == 0); // it stops right after the head
                if (parser.headDone()) {
                    out.headEnd = pos + used;
                    chunked = isChunked(parser);
                    const QList<QByteArray> codings = parser.values("content-encoding");
                    if (!codings.isEmpty() && HttpContentDecoder::decodes(codings.constLast()))
                        decoding.emplace(maxOut);
                }
            }
            if (parser.failed()) {
                stop = true;
                break;
            }
            // Progress until the reply is over, or the reader takes it for a failure.
            FUZZ_CHECK(taken > 0 || parser.done());
            if (headBefore) {
                if (cut == Cut::ByteByByte) {
                    if (added > 0) {
                        FUZZ_CHECK(framing <= 2 + kMaxLine);
                        framing = 0;
                    } else {
                        framing += taken;
                    }
                    FUZZ_CHECK(framing <= 2 + kMaxLine + kMaxHead);
                    if (!chunked)
                        FUZZ_CHECK(framing == 0);
                }
                if (decoding && added > 0)
                    decoding->deliver(QByteArrayView(out.body).sliced(bodyBefore));
            }
        }
        pos += used;
        if (parser.done())
            stop = true;
    }
    out.consumed = pos;

    // Before the close: the body against the framing the head announced.
    if (parser.headDone() && !parser.failed()) {
        const QByteArrayView rest = QByteArrayView(raw).sliced(out.headEnd);
        FUZZ_CHECK(parser.status() < 100 || parser.status() >= 200); // the final head
        if (!bodyExpected || parser.status() == 204 || parser.status() == 304) {
            FUZZ_CHECK(parser.done() && out.body.isEmpty() && out.consumed == out.headEnd);
        } else if (parser.contentLength() >= 0) {
            FUZZ_CHECK(parser.values("transfer-encoding").isEmpty());
            const qsizetype length = qsizetype(std::min<qint64>(parser.contentLength(), rest.size()));
            FUZZ_CHECK(out.body == rest.first(length));
            FUZZ_CHECK(parser.done() == (parser.contentLength() <= rest.size()));
            FUZZ_CHECK(out.consumed == out.headEnd + length);
        } else if (!chunked) {
            // To the close: everything after the head.
            FUZZ_CHECK(parser.values("content-length").isEmpty() || !parser.values("transfer-encoding").isEmpty());
            FUZZ_CHECK(out.body == rest && !parser.done() && out.consumed == raw.size());
        }
    }

    if (closes) {
        const bool wasDone = parser.done();
        parser.endOfStream();
        FUZZ_CHECK(parser.done() || parser.failed());
        FUZZ_CHECK(!wasDone || parser.done());
    }

    out.headDone = parser.headDone();
    out.done = parser.done();
    out.failed = parser.failed();
    out.reusable = parser.reusable();
    out.status = parser.status();
    out.reason = parser.reason();
    out.headers = parser.headers();
    out.contentLength = parser.contentLength();
    out.chunked = chunked;
    FUZZ_CHECK(!out.reusable || out.done);
    FUZZ_CHECK(!out.failed || !parser.failure().isEmpty());
    if (decoding) {
        FUZZ_CHECK(!decoding->noMemberFollowed() || decoding->failed() || !decoding->ended());
        out.decoded = decoding->out();
        out.decodeFailed = decoding->failed();
        out.decodeEnded = decoding->ended();
        out.decodeCapped = decoding->capped();
    }

    // Over is over: more bytes or another close change nothing.
    if (out.done || out.failed) {
        QByteArray body = out.body;
        const QByteArray more = "HTTP/1.1 200 OK\r\nContent-Length: 1\r\n\r\nx";
        FUZZ_CHECK(parser.feed(more, &body) == 0);
        FUZZ_CHECK(parser.feed(QByteArrayView(raw).sliced(std::min(out.consumed, raw.size())), &body) == 0);
        parser.endOfStream();
        FUZZ_CHECK(body == out.body);
        FUZZ_CHECK(parser.done() == out.done && parser.failed() == out.failed);
        FUZZ_CHECK(parser.status() == out.status && parser.headers() == out.headers);
    }
    return out;
}

// The chunked coding read plainly from the whole of what came after the head: sizes in
// 1 to 15 hex digits (whitespace around them and an extension after ";" allowed), a line
// end after each chunk's data, trailer lines up to a blank one; a size line at most
// kMaxLineBytes, the line end after the data at most 2 bytes, the trailers at most
// kMaxHeadBytes in all, each counted with its line feed.
struct Chunked
{
    enum
    {
        More,
        Done,
        Failed
    } verdict = More;
    QByteArray body;
    qsizetype end = 0;
};

Chunked readChunked(QByteArrayView in)
{
    Chunked out;
    qsizetype pos = 0;
    enum class Line
    {
        Whole,
        More,
        TooLong
    };
    QByteArrayView line;
    const auto takeLine = [&](qsizetype bound) {
        const QByteArrayView window = in.sliced(pos, std::min(bound, in.size() - pos));
        const qsizetype newline = window.indexOf('\n');
        if (newline < 0)
            return in.size() - pos <= bound ? Line::More : Line::TooLong;
        line = window.first(newline);
        if (line.endsWith('\r'))
            line.chop(1);
        pos += newline + 1;
        return Line::Whole;
    };
    for (;;) {
        Line got = takeLine(kMaxLine);
        if (got != Line::Whole) {
            out.verdict = got == Line::More ? Chunked::More : Chunked::Failed;
            return out;
        }
        QByteArrayView size = line;
        if (const qsizetype extension = size.indexOf(';'); extension >= 0)
            size.truncate(extension);
        size = size.trimmed();
        const bool hex = std::all_of(size.begin(), size.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
        });
        if (size.isEmpty() || size.size() > 15 || !hex) {
            out.verdict = Chunked::Failed;
            return out;
        }
        const qint64 n = QByteArray(size.data(), size.size()).toLongLong(nullptr, 16);
        if (n == 0)
            break;
        const qsizetype take = qsizetype(std::min<qint64>(n, in.size() - pos));
        out.body.append(in.sliced(pos, take));
        pos += take;
        if (take < n)
            return out;
        got = takeLine(2);
        if (got != Line::Whole || !line.isEmpty()) {
            out.verdict = got == Line::More ? Chunked::More : Chunked::Failed;
            return out;
        }
    }
    qsizetype budget = kMaxHead;
    for (;;) {
        const qsizetype before = pos;
        const Line got = takeLine(budget);
        if (got != Line::Whole) {
            out.verdict = got == Line::More ? Chunked::More : Chunked::Failed;
            return out;
        }
        budget -= pos - before;
        if (line.isEmpty()) {
            out.verdict = Chunked::Done;
            out.end = pos;
            return out;
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 2)
        return 0;
    const bool bodyExpected = (data[0] & 1) == 0;
    const bool closes = (data[0] & 2) != 0;
    const uint32_t seed = data[1];
    const QByteArray raw = expand(QByteArrayView(reinterpret_cast<const char *>(data) + 2, qsizetype(size) - 2));

    const Outcome whole = run(raw, bodyExpected, closes, Cut::AsTheyCome, seed);
    const Outcome bytes = run(raw, bodyExpected, closes, Cut::ByteByByte, seed);
    const Outcome uneven = run(raw, bodyExpected, closes, Cut::Uneven, seed);
    FUZZ_CHECK(whole.failed == bytes.failed && whole.failed == uneven.failed);
    if (whole.failed) {
        // Where a failure is seen may differ (a line that is not a status line shows in its
        // first bytes when they come alone); what it is does not.
        FUZZ_CHECK(whole.headDone == bytes.headDone && whole.headDone == uneven.headDone);
        FUZZ_CHECK(whole.body == bytes.body && whole.body == uneven.body);
    } else {
        FUZZ_CHECK(whole.sameReply(bytes));
        FUZZ_CHECK(whole.sameReply(uneven));
    }
    // A failed reply is dropped whole, with whatever its body had decoded to.
    if (!whole.failed) {
        FUZZ_CHECK(sameDecoding(whole, bytes));
        FUZZ_CHECK(sameDecoding(whole, uneven));
    }

    // A chunked body against the plain reading of the coding, before the close.
    if (!closes && whole.headDone && bodyExpected && whole.status != 204 && whole.status != 304) {
        if (whole.chunked) {
            const Chunked expected = readChunked(QByteArrayView(raw).sliced(whole.headEnd));
            FUZZ_CHECK(whole.body == expected.body);
            FUZZ_CHECK(whole.done == (expected.verdict == Chunked::Done));
            FUZZ_CHECK(whole.failed == (expected.verdict == Chunked::Failed));
            if (whole.done)
                FUZZ_CHECK(whole.consumed == whole.headEnd + expected.end);
        }
    }
    return 0;
}
