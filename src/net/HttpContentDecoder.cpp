#include "net/HttpContentDecoder.h"

#include <algorithm>
#include <zlib.h>

struct HttpContentDecoder::Stream
{
    z_stream z{};
    // Filled in as the first header is read: done is 1 for gzip, -1 for zlib. Names and
    // comments are not kept (their buffers are null).
    gz_header header{};
};

bool HttpContentDecoder::decodes(QByteArrayView coding)
{
    const QByteArray name = coding.toByteArray().trimmed().toLower();
    return name == "gzip" || name == "x-gzip" || name == "deflate";
}

HttpContentDecoder::HttpContentDecoder() : m_stream(std::make_unique<Stream>())
{
    // 32 + 15: a gzip or a zlib header, whichever the stream starts with.
    m_open = inflateInit2(&m_stream->z, 32 + MAX_WBITS) == Z_OK;
    m_failed = !m_open || inflateGetHeader(&m_stream->z, &m_stream->header) != Z_OK;
}

HttpContentDecoder::~HttpContentDecoder()
{
    if (m_open)
        inflateEnd(&m_stream->z);
}

qsizetype HttpContentDecoder::decode(QByteArrayView input, QByteArray *out, qsizetype maxOut)
{
    out->clear();
    if (m_failed)
        return -1;
    z_stream &z = m_stream->z;
    if (m_ended) {
        if (input.isEmpty())
            return 0;
        // Only another gzip member may follow a gzip member (RFC 1952). Nothing follows a
        // zlib stream; and zeros after a member are no member either.
        if (m_stream->header.done != 1 || inflateReset2(&z, 16 + MAX_WBITS) != Z_OK) {
            m_failed = true;
            return -1;
        }
        m_ended = false;
    }
    // zlib counts in unsigned int; a piece is far smaller anyway.
    const uInt in = uInt(std::min<qsizetype>(input.size(), 1 << 30));
    out->resize(maxOut);
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
    z.avail_in = in;
    z.next_out = reinterpret_cast<Bytef *>(out->data());
    z.avail_out = uInt(maxOut);
    const int result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_STREAM_END) {
        m_ended = true;
    } else if (result != Z_OK && result != Z_BUF_ERROR) {
        m_failed = true;
        out->clear();
        return -1;
    }
    out->resize(maxOut - qsizetype(z.avail_out));
    return qsizetype(in - z.avail_in);
}
