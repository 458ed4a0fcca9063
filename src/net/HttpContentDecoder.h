#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <memory>

// Takes the gzip (or zlib "deflate") coding off a reply body, a bounded piece at a time:
// a small body that expands a thousandfold is seen growing, and can be stopped, before it
// fills the memory. A gzip body may be several members one after another (RFC 1952), each
// decoded in turn; anything else after the end of the coding (bytes that start no gzip
// member, or any byte after a zlib stream) is a broken stream, never dropped unread.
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
    // Nothing used and nothing out: it needs more input, or the stream is at its end. Input
    // given is always taken or found broken, after an end too: none is left unread.
    qsizetype decode(QByteArrayView input, QByteArray *out, qsizetype maxOut);
    // The stream is at a proper end: its last member ended, and nothing of another came.
    bool ended() const { return m_ended; }

private:
    struct Stream;
    std::unique_ptr<Stream> m_stream;
    bool m_open = false;
    bool m_ended = false;
    bool m_failed = false;
};
