#include "net/HttpContentDecoder.h"

#include <algorithm>
#include <zlib.h>

struct HttpContentDecoder::Stream
{
    z_stream z{};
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
    m_failed = !m_open;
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
    if (m_ended)
        return 0; // anything after the end is not part of the body
    z_stream &z = m_stream->z;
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
