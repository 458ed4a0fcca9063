// The HTTP reply reader on its own: every framing the service or a hostile server may
// send, each fed whole, a byte at a time and in uneven pieces, with the same outcome; and
// the bounds that keep a head without end from costing more than a fixed amount.
#include "net/HttpResponseParser.h"

#include <QTest>

namespace {

// What one run observed, kept so that a whole feed and each cut feed of the same bytes can be
// compared field by field.
struct Outcome
{
    int status = 0;
    QByteArray body;
    bool headDone = false;
    bool done = false;
    bool failed = false;
    bool reusable = false;
    // Bytes of raw the parser accepted, summed from what feed returned; bytes after a finished
    // reply are never counted.
    qsizetype consumed = 0;
    QByteArray headers; // "name=value;" for each field
};

// Feeds raw in pieces of step bytes (everything at once for 0), as a connection would,
// then the end of the stream when eof.
Outcome run(const QByteArray &raw, bool bodyExpected, qsizetype step, bool eof)
{
    // bodyExpected is false only for the HEAD row, where a Content-Length must not be waited for.
    HttpResponseParser parser(bodyExpected);
    Outcome out;
    qsizetype pos = 0;
    // Stopping once done or failed keeps bytes that follow a reply out of the parser, which is
    // what lets consumed mark where the reply ends.
    while (pos < raw.size() && !parser.done() && !parser.failed()) {
        const qsizetype size = step > 0 ? std::min(step, raw.size() - pos) : raw.size() - pos;
        const QByteArrayView piece = QByteArrayView(raw).sliced(pos, size);
        qsizetype used = 0;
        // feed may take less than it is given, for example stopping right after the head, so the
        // rest of the piece is fed again until it is used up or the reply is finished.
        while (used < piece.size() && !parser.done() && !parser.failed())
            used += parser.feed(piece.sliced(used), &out.body);
        // pos advances only by what was taken, so trailing bytes left in a piece are not counted.
        pos += used;
    }
    // Without endOfStream, a body framed by the close never finishes, and a body cut short is not
    // failed.
    if (eof)
        parser.endOfStream();
    out.status = parser.status();
    out.headDone = parser.headDone();
    out.done = parser.done();
    out.failed = parser.failed();
    out.reusable = parser.reusable();
    out.consumed = pos;
    // Each field arrives as a name and value pair; joining them in the order the parser yields
    // them means the cut runs below also check order and case, not just content.
    for (const auto &[name, value] : parser.headers())
        out.headers += name + '=' + value + ';';
    return out;
}

// Builds a head of exactly totalBytes bytes for totalBytes of 25 or more. For 200: 17 status
// bytes, then 200-17-2=181 is at least 104, so one filler makes 115; 83 is less than 104, so rest
// is 83 and "X-L:" takes 77 b's, giving 115+83+2=200.
QByteArray headOf(qsizetype totalBytes)
{
    // A status line, filler lines and the blank line, totalBytes in all.
    QByteArray head = "HTTP/1.1 200 OK\r\n";
    const QByteArray line = "X-Filler: " + QByteArray(86, 'a') + "\r\n"; // 98 bytes
    // Adds a filler only if at least 6 bytes would still be left after it, so the closing "X-L:"
    // line can always be formed.
    while (totalBytes - head.size() - 2 >= line.size() + 6)
        head += line;
    const qsizetype rest = totalBytes - head.size() - 2; // 6 or more: room for "X-L:\r\n"
    head += "X-L:" + QByteArray(rest - 6, 'b') + "\r\n\r\n";
    return head;
}

} // namespace

// Data-driven tests: each *_data slot fills a table that QtTest feeds, row by row, into the slot
// of the same name.
class TestHttpParser : public QObject
{
    Q_OBJECT

private slots:
    void replies_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("bodyExpected");
        QTest::addColumn<bool>("eof");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("done");
        QTest::addColumn<bool>("failed");
        // Expected true only in rows whose reply ends by its own framing and asks for no close;
        // every row that closes, reads to the close, or fails expects false.
        QTest::addColumn<bool>("reusable");
        // How much of raw belongs to the reply; -1 for all of it.
        QTest::addColumn<int>("consumed");

        // 17 bytes; the consumed columns below are counted from this length.
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        QTest::newRow("length") << ok + "Content-Length: 5\r\n\r\nhello" << true << false << 200
                                << QByteArray("hello") << true << false << true << -1;
        QTest::newRow("length, server closes") << ok + "Connection: close\r\nContent-Length: 2\r\n\r\nhi" << true
                                               << false << 200 << QByteArray("hi") << true << false << false << -1;
        QTest::newRow("HTTP/1.0 closes unless kept") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\nhi")
                                                     << true << false << 200 << QByteArray("hi") << true << false
                                                     << false << -1;
        QTest::newRow("HTTP/1.0 kept alive")
            << QByteArray("HTTP/1.0 200 OK\r\nConnection: Keep-Alive\r\nContent-Length: 2\r\n\r\nhi") << true << false
            << 200 << QByteArray("hi") << true << false << true << -1;
        QTest::newRow("chunked with extension and trailer")
            << ok + "Transfer-Encoding: chunked\r\n\r\n5\r\nhello\r\n6;name=x\r\n world\r\n0\r\nX-T: 1\r\n\r\n" << true
            << false << 200 << QByteArray("hello world") << true << false << true << -1;
        QTest::newRow("chunked wins over a length")
            << ok + "Content-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n0\r\n\r\n" << true << false
            << 200 << QByteArray("ab") << true << false << true << -1;
        // With no length and no chunking, the body runs to the end of the stream, so the same
        // bytes without eof in the next row give a reply that is not yet done.
        QTest::newRow("to the close") << ok + "\r\nabc" << true << true << 200 << QByteArray("abc") << true << false
                                      << false << -1;
        QTest::newRow("to the close, still open") << ok + "\r\nabc" << true << false << 200 << QByteArray("abc")
                                                  << false << false << false << -1;
        QTest::newRow("other coding runs to the close")
            << ok + "Transfer-Encoding: gzip\r\n\r\nxyz" << true << true << 200 << QByteArray("xyz") << true << false
            << false << -1;
        // Fails at the close because only 4 of the 9 promised bytes came, yet the 4 already
        // delivered stay in the body.
        QTest::newRow("closed before the length") << ok + "Content-Length: 9\r\n\r\nhalf" << true << true << 200
                                                  << QByteArray("half") << false << true << false << -1;
        // The status line was read before the stream closed, so 200 is still reported alongside
        // the failure.
        QTest::newRow("closed in the head") << ok + "Content-Le" << true << true << 200 << QByteArray() << false
                                            << true << false << -1;
        // With empty raw the feed loop never runs and only endOfStream is seen, so the status
        // stays 0.
        QTest::newRow("closed before any byte") << QByteArray() << true << true << 0 << QByteArray() << false << true
                                                << false << -1;
        QTest::newRow("bare line feeds") << QByteArray("HTTP/1.1 200 OK\nContent-Length: 2\n\nhi") << true << false
                                         << 200 << QByteArray("hi") << true << false << true << -1;
        // The 100 head is read and set aside; status and body come from the head after it.
        QTest::newRow("interim head first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\n") + ok + "Content-Length: 1\r\n\r\nx" << true << false << 200
            << QByteArray("x") << true << false << true << -1;
        // A 204 carries no body, so its Content-Length of 7 is not waited for and the reply is
        // done at the blank line.
        QTest::newRow("no content") << QByteArray("HTTP/1.1 204 No Content\r\nContent-Length: 7\r\n\r\n") << true
                                    << false << 204 << QByteArray() << true << false << true << -1;
        QTest::newRow("not modified") << QByteArray("HTTP/1.1 304 Not Modified\r\n\r\n") << true << false << 304
                                      << QByteArray() << true << false << true << -1;
        QTest::newRow("HEAD has no body") << ok + "Content-Length: 10\r\n\r\n" << false << false << 200 << QByteArray()
                                          << true << false << true << -1;
        QTest::newRow("zero length") << ok + "Content-Length: 0\r\n\r\n" << true << false << 200 << QByteArray() << true
                                     << false << true << -1;
        QTest::newRow("status without a reason") << QByteArray("HTTP/1.1 503\r\nContent-Length: 1\r\n\r\nx") << true
                                                 << false << 503 << QByteArray("x") << true << false << true << -1;
        QTest::newRow("blank lines before the status") << "\r\n\r\n" + ok + "Content-Length: 1\r\n\r\nx" << true
                                                       << false << 200 << QByteArray("x") << true << false << true
                                                       << -1;
        // Every value, including the comma list "2, 2", agrees on 2, so the repeats are accepted.
        QTest::newRow("repeated equal lengths") << ok + "Content-Length: 2\r\nContent-Length: 2, 2\r\n\r\nhi" << true
                                                << false << 200 << QByteArray("hi") << true << false << true << -1;
        // 17 for the status line, 21 for "Content-Length: 2\r\n\r\n" and 2 for "hi" make 40;
        // "EXTRA" is left over.
        QTest::newRow("bytes past the end") << ok + "Content-Length: 2\r\n\r\nhiEXTRA" << true << false << 200
                                            << QByteArray("hi") << true << false << true << int(ok.size() + 23);
        // 17, then 30 for the Transfer-Encoding line and blank line, then 3 each for "1\r\n",
        // "x\r\n" and "0\r\n" and 2 for the final blank line: 17+41, leaving "ZZ".
        QTest::newRow("chunked, bytes past the end") << ok + "Transfer-Encoding: chunked\r\n\r\n1\r\nx\r\n0\r\n\r\nZZ"
                                                     << true << false << 200 << QByteArray("x") << true << false << true
                                                     << int(ok.size() + 41);

        // What is not a reply, or frames its body so that its end cannot be known.
        QTest::newRow("not HTTP") << QByteArray("<html><body>nginx</body></html>\r\n") << true << false << 0
                                  << QByteArray() << false << true << false << -1;
        QTest::newRow("HTTP/2 preface") << QByteArray("HTTP/2 200\r\n\r\n") << true << false << 0 << QByteArray()
                                        << false << true << false << -1;
        QTest::newRow("letters for a status") << QByteArray("HTTP/1.1 2OO OK\r\n\r\n") << true << false << 0
                                              << QByteArray() << false << true << false << -1;
        // The 101 status is kept but the reply fails, since nothing past such a head is read as
        // HTTP.
        QTest::newRow("switching protocols") << QByteArray("HTTP/1.1 101 Switching Protocols\r\n\r\n") << true << false
                                             << 101 << QByteArray() << false << true << false << -1;
        // Disagreeing lengths fail at the head, before any body byte is handed out.
        QTest::newRow("lengths that differ") << ok + "Content-Length: 2\r\nContent-Length: 3\r\n\r\nhi" << true << false
                                             << 200 << QByteArray() << false << true << false << -1;
        QTest::newRow("negative length") << ok + "Content-Length: -1\r\n\r\n" << true << false << 200 << QByteArray()
                                         << false << true << false << -1;
        // Twenty decimal digits are beyond any 64-bit count.
        QTest::newRow("length too long to be true") << ok + "Content-Length: 99999999999999999999\r\n\r\n" << true
                                                    << false << 200 << QByteArray() << false << true << false << -1;
        QTest::newRow("chunk size not hex") << ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\n" << true << false << 200
                                            << QByteArray() << false << true << false << -1;
        // A size is hex digits only, whatever a number reader would also take.
        const QList<std::pair<const char *, QByteArray>> oddSizes{{"chunk size with a sign", "+2"},
                                                                  {"negative chunk size", "-2"},
                                                                  {"chunk size with 0x", "0x2"},
                                                                  {"chunk size cut by a NUL", QByteArray("2\0zz", 4)}};
        // name is a const char *, the form newRow takes for a row name.
        for (const auto &[name, size] : oddSizes) {
            QTest::newRow(name) << ok + "Transfer-Encoding: chunked\r\n\r\n" + size + "\r\nab\r\n0\r\n\r\n" << true
                                << false << 200 << QByteArray() << false << true << false << -1;
        }
        // Seventeen hex digits need 65 bits.
        QTest::newRow("chunk size past 64 bits")
            << ok + "Transfer-Encoding: chunked\r\n\r\n10000000000000000\r\n" << true << false << 200 << QByteArray()
            << false << true << false << -1;
        // After the 2 data bytes the parser wants a line end; "X" fails it, but "ab" was already
        // delivered.
        QTest::newRow("chunk without its line end") << ok + "Transfer-Encoding: chunked\r\n\r\n2\r\nabX\r\n" << true
                                                    << false << 200 << QByteArray("ab") << false << true << false << -1;
    }
    // The whole feed is checked against the table; each cut feed is then checked against the whole
    // feed, headers included, so any way of splitting the bytes must agree.
    void replies()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, bodyExpected);
        QFETCH(bool, eof);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, done);
        QFETCH(bool, failed);
        QFETCH(bool, reusable);
        QFETCH(int, consumed);
        const Outcome whole = run(raw, bodyExpected, 0, eof);
        QCOMPARE(whole.status, status);
        QCOMPARE(whole.body, body);
        QCOMPARE(whole.done, done);
        QCOMPARE(whole.failed, failed);
        QCOMPARE(whole.reusable, reusable);
        // When a row fails without a stated count, consumed is not compared, because where a
        // failure stops may depend on how the bytes were cut.
        if (consumed >= 0)
            QCOMPARE(whole.consumed, qsizetype(consumed));
        else if (!failed)
            QCOMPARE(whole.consumed, raw.size());
        // However the bytes are cut, the same reply.
        for (const qsizetype step : {1, 2, 7, 64}) {
            const Outcome cut = run(raw, bodyExpected, step, eof);
            QCOMPARE(cut.status, whole.status);
            QCOMPARE(cut.body, whole.body);
            QCOMPARE(cut.done, whole.done);
            QCOMPARE(cut.failed, whole.failed);
            QCOMPARE(cut.reusable, whole.reusable);
            QCOMPARE(cut.headers, whole.headers);
            if (!failed)
                QCOMPARE(cut.consumed, whole.consumed);
        }
    }

    void headerFields()
    {
        // "X-B :bad" has a space before its colon and is expected to be dropped as well; both
        // cookie lines are kept with the case they were sent in.
        const Outcome out = run("HTTP/1.1 200 OK\r\nX-A: one\r\n  two\r\nnot a field\r\nX-B :bad\r\n"
                                "Set-Cookie: a=1\r\nset-cookie: b=2\r\nX-Empty:\r\n\r\n",
                                true, 0, true);
        QVERIFY(out.done);
        // A folded line joins the field before it; lines that are no field are passed over.
        QCOMPARE(out.headers, QByteArray("X-A=one two;Set-Cookie=a=1;set-cookie=b=2;X-Empty=;"));
        HttpResponseParser parser;
        QByteArray body;
        const QByteArray raw = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nset-cookie: b=2\r\nContent-Length: 0\r\n\r\n";
        // A head with a zero length is a whole reply, so one feed takes every byte.
        QCOMPARE(parser.feed(raw, &body), raw.size());
        // The lookup ignores case and returns every matching value in arrival order.
        QCOMPARE(parser.values("SET-COOKIE"), (QList<QByteArray>{"a=1", "b=2"}));
        QCOMPARE(parser.contentLength(), qint64(0));
    }

    // The feed stops right after the head, so the reader can look at it before the body.
    void stopsAfterTheHead()
    {
        HttpResponseParser parser;
        QByteArray body;
        const QByteArray head = "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\n";
        // 17+19+2=38 bytes of head are taken and "body" is left for the next call.
        QCOMPARE(parser.feed(head + "body", &body), head.size());
        QVERIFY(parser.headDone());
        QVERIFY(!parser.done());
        QVERIFY(body.isEmpty());
        QCOMPARE(parser.feed("body", &body), 4);
        QVERIFY(parser.done());
        QCOMPARE(body, QByteArray("body"));
    }

    // A head may take up to the bound, counted over interim heads too; a byte more fails
    // it, however the bytes come, having read no more than the bound.
    void headBound_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<bool>("fits");
        const qsizetype bound = HttpResponseParser::kMaxHeadBytes;
        // Checks that the helper really hits the exact sizes, so a pass or fail below is about the
        // bound and not a miscounted head.
        QVERIFY(headOf(bound).size() == bound && headOf(bound + 1).size() == bound + 1);
        QTest::newRow("head at the bound") << headOf(bound) << true;
        QTest::newRow("head a byte past the bound") << headOf(bound + 1) << false;
        // Four times the bound of complete header lines, so the bound must stop the reader long
        // before the input runs out.
        QByteArray endless = "HTTP/1.1 200 OK\r\n";
        while (endless.size() < 4 * bound)
            endless += "X-Filler: aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\r\n";
        QTest::newRow("header lines without end") << endless << false;
        QTest::newRow("one line without end") << "HTTP/1.1 200 OK\r\nX-A: " + QByteArray(4 * bound, 'a') << false;
        QTest::newRow("a status line without end") << "HTTP/1.1 200 " + QByteArray(4 * bound, 'a') << false;
        QByteArray interim;
        // Each interim head is short and complete on its own; only their running total can reach
        // the bound.
        while (interim.size() < 4 * bound)
            interim += "HTTP/1.1 100 Continue\r\n\r\n";
        QTest::newRow("interim heads without end") << interim << false;
    }
    void headBound()
    {
        QFETCH(QByteArray, raw);
        QFETCH(bool, fits);
        // Whole, byte by byte and in 1000-byte pieces; a failing head must fail in every one of
        // them.
        for (const qsizetype step : {0, 1, 1000}) {
            const Outcome out = run(raw, true, step, false);
            QCOMPARE(out.failed, !fits);
            QCOMPARE(out.headDone, fits);
            // The parser must stop taking bytes at the bound instead of buffering everything it is
            // offered.
            QVERIFY2(out.consumed <= HttpResponseParser::kMaxHeadBytes, qPrintable(QString::number(out.consumed)));
        }
    }

    // A chunk-size line and the trailers have bounds of their own.
    void chunkFramingBound()
    {
        const QByteArray head = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
        // The extension after "1;" makes the size line longer than kMaxLineBytes; feeding one byte
        // at a time makes the parser meet the bound while the line is still open.
        const Outcome longSize = run(head + "1;" + QByteArray(HttpResponseParser::kMaxLineBytes, 'e') + "\r\nx", true, 1,
                                     false);
        QVERIFY(longSize.failed);
        // The parser may take no more than the head and one line's bound before it fails.
        QVERIFY(longSize.consumed <= head.size() + HttpResponseParser::kMaxLineBytes);
        // A valid last chunk followed by trailer lines that never end, so only the trailer bound
        // can stop it.
        QByteArray trailers = head + "1\r\nx\r\n0\r\n";
        while (trailers.size() < 4 * HttpResponseParser::kMaxHeadBytes)
            trailers += "X-Trailer: tttttttttttttttttttttttttttttt\r\n";
        const Outcome endless = run(trailers, true, 0, false);
        QVERIFY(endless.failed);
        // The one data byte was handed out before the trailers began, so it survives the failure.
        QCOMPARE(endless.body, QByteArray("x"));
        // A short trailer after the last chunk still completes the reply.
        const Outcome fitting = run(head + "1\r\nx\r\n0\r\nX-T: 1\r\n\r\n", true, 0, false);
        QVERIFY(fitting.done);
    }
};

// Generates a main that runs every private slot without constructing an application object.
QTEST_APPLESS_MAIN(TestHttpParser)
#include "tst_httpparser.moc"
