#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

// Takes the gzip (or zlib "deflate") coding off a reply body, a bounded piece at a time:
// a small body that expands a thousandfold is seen growing, and can be stopped, before it
// fills the memory.
class HttpContentDecoder
{
public:
    // Whether a Content-Encoding is one this takes off.
    static bool decodes(QByteArrayView coding);

    HttpContentDecoder();
    ~HttpContentDecoder();
    HttpContentDecoder(const HttpContentDecoder &) = delete;
    HttpContentDecoder &operator=(const HttpContentDecoder &) = delete;

    // Decodes from the front of input into out (replaced), at most maxOut bytes. Returns
    // how many bytes of input it used, or -1 when the input is not a valid stream.
    // Nothing used and nothing out: it needs more input, or the stream has ended.
    qsizetype decode(QByteArrayView input, QByteArray *out, qsizetype maxOut);
    // The stream came to its proper end.
    bool ended() const { return m_ended; }

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    bool m_open = false;
    bool m_ended = false;
    bool m_failed = false;
};
