/*
 * Checks the bytes the server sends for answers made by the application: framing headers, ranges,
 * status lines, HEAD, refused headers and the memory that large transfers take. A test first
 * installs an m_onRequest callback that builds the answer, then sends a raw request and compares
 * the parsed or raw response. Most of them go through exchange, which uses a new connection each
 * time; the HEAD test and the two memory tests hold their connection, since they depend on what
 * follows on it or on how fast it is read.
 */
#include "HttpServerFixture.h"
#include "HeapPeak.h"
#include "HttpResponseStreamWriter.h"

#include <QFile>
#include <QTcpSocket>

using http_server_core_impl::HttpResponseStreamWriter;
using test_support::RawHttpClient;
using test_support::RawHttpResponse;
using test_support::TempDir;
using test_support::processEventsFor;
using test_support::waitFor;

class HttpResponseTest : public HttpServerFixture
{
protected:
    // The response to one request on a fresh connection.
    RawHttpResponse exchange(const QByteArray& request, bool isHead = false)
    {
        // The client goes out of scope on return, so no connection state carries over from one
        // exchange to the next.
        auto client = connectPlain();
        client->send(request);
        return client->readResponse(isHead);
    }

    QString writeFile(const QString& name, const QByteArray& contents)
    {
        // The QFile closes at the end of the method, which writes out its buffer before a test
        // opens the path again. The check is an EXPECT because GoogleTest's ASSERT macros need a
        // function returning void.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
        return path;
    }

    // Answers with the file, opened for reading, under the content type.
    void answerWithFile(const QString& path, const QString& contentType)
    {
        // Path and type are captured by value, as the callback runs after this method has
        // returned. Each request gets a newly opened file, so that reading starts at offset 0
        // again.
        m_onRequest = [path, contentType](HttpRequestContext* context) {
            auto* file = new QFile(path);
            file->open(QIODevice::ReadOnly);
            context->response()->setContentType(contentType);
            context->response()->send(file);
        };
    }

    TempDir m_dir;
};

TEST_F(HttpResponseTest, KeepAliveAnswerHasExactlyItsFramingHeaders)
{
    m_onRequest = [](HttpRequestContext* context) { context->response()->send(QByteArray("abc")); };
    // The raw comparison also fails on an additional header or a changed order, which looking up
    // single headers would not show.
    EXPECT_EQ(exchange("GET / HTTP/1.1\r\nConnection: keep-alive\r\n\r\n").raw,
              "HTTP/1.1 200 OK\r\nConnection: keep-alive\r\nContent-Length: 3\r\n\r\nabc");
}

TEST_F(HttpResponseTest, ApplicationFramingHeadersAreReplaced)
{
    m_onRequest = [](HttpRequestContext* context) {
        HttpHeaders& headers = context->response()->headers();
        // These four would contradict the real body of 3 bytes. The count of 1 below shows that
        // Content-Length is replaced and not sent twice.
        headers.append("Content-Length", "99");
        headers.append("transfer-encoding", "chunked");
        headers.append("Content-Range", "bytes 0-1/2");
        headers.append("Accept-Ranges", "bytes");
        context->response()->send(QByteArray("abc"));
    };
    const RawHttpResponse response = exchange("GET / HTTP/1.1\r\n\r\n");
    EXPECT_EQ(response.headerCount("Content-Length"), 1);
    EXPECT_EQ(response.header("Content-Length"), "3");
    EXPECT_TRUE(response.header("Transfer-Encoding").isNull());
    EXPECT_TRUE(response.header("Content-Range").isNull());
    EXPECT_TRUE(response.header("Accept-Ranges").isNull());
    EXPECT_EQ(response.body, "abc");

    m_onRequest = [](HttpRequestContext* context) {
        context->response()->headers().append("Content-Length", "5");
        // Never opened: refused, and the response goes out without body.
        context->response()->setMessageBody(new QFile(QStringLiteral("/nonexistent"), context->response()));
        context->response()->send(HttpResponseStatusCode(200));
    };
    const RawHttpResponse empty = exchange("GET / HTTP/1.1\r\n\r\n");
    // The application's 5 must not survive, or the client would wait for a body that does not
    // come.
    EXPECT_EQ(empty.header("Content-Length"), "0");
    EXPECT_TRUE(m_log.contains(QtCriticalMsg, "Failed to set QIODevice for Read/Write"));
}

TEST_F(HttpResponseTest, RangesOfAnOctetStreamFile)
{
    const QString path = writeFile("ten", "0123456789");
    QFile probe(path);
    ASSERT_TRUE(probe.open(QIODevice::ReadOnly));
    // Computed from the same file the answers use, so that one If-Range case matches.
    const QByteArray etag = HttpResponse::fileETag(probe).toLatin1();
    answerWithFile(path, "application/octet-stream");

    struct Case
    {
        QByteArray range;
        QByteArray ifRange;
        int status;
        QByteArray contentRange;
        QByteArray body;
    };
    // The file's offsets run from 0 to 9. The end of a range is ignored: bytes=4-5 gives 4-9 with
    // six bytes. A start at 10 is past the end and gives 416, while a suffix range or another unit
    // gives the whole file. With If-Range the range counts only if the ETag matches; a date gives
    // the whole file too.
    const QList<Case> cases = {
        {"", "", 200, "", "0123456789"},
        {"bytes=4-", "", 206, "bytes 4-9/10", "456789"},
        {"bytes=4-5", "", 206, "bytes 4-9/10", "456789"},
        {"bytes=0-", "", 206, "bytes 0-9/10", "0123456789"},
        {"bytes=10-", "", 416, "", ""},
        {"bytes=-5", "", 200, "", "0123456789"},
        {"items=4-", "", 200, "", "0123456789"},
        {"bytes=4-", "Sat, 19 Dec 2026 08:00:00 GMT", 200, "", "0123456789"},
        {"bytes=4-", etag, 206, "bytes 4-9/10", "456789"},
        {"bytes=4-", "\"other\"", 200, "", "0123456789"},
    };
    for (const Case& c : cases) {
        QByteArray request = "GET /f HTTP/1.1\r\n";
        if (!c.range.isEmpty())
            request += "Range: " + c.range + "\r\n";
        if (!c.ifRange.isEmpty())
            request += "If-Range: " + c.ifRange + "\r\n";
        const RawHttpResponse response = exchange(request + "\r\n");
        EXPECT_EQ(response.statusCode, c.status) << c.range.constData() << " " << c.ifRange.constData();
        EXPECT_EQ(response.header("Content-Range"), c.contentRange.isEmpty() ? QByteArray() : c.contentRange);
        EXPECT_EQ(response.header("Content-Length"), QByteArray::number(c.body.size()));
        EXPECT_EQ(response.body, c.body);
        // The tag is expected with every status in the table, the 416 included.
        EXPECT_EQ(response.header("ETag"), etag);
    }
    EXPECT_EQ(exchange("GET /f HTTP/1.1\r\n\r\n").header("Accept-Ranges"), "bytes");
}

TEST_F(HttpResponseTest, OnlyOctetStreamFilesGetETagAndAcceptRanges)
{
    answerWithFile(writeFile("picture", "0123456789"), "image/jpeg");
    const RawHttpResponse whole = exchange("GET /f HTTP/1.1\r\n\r\n");
    EXPECT_TRUE(whole.header("ETag").isNull());
    EXPECT_TRUE(whole.header("Accept-Ranges").isNull());
    // A range is still honoured.
    EXPECT_EQ(exchange("GET /f HTTP/1.1\r\nRange: bytes=8-\r\n\r\n").body, "89");

    m_onRequest = [](HttpRequestContext* context) {
        // The range applies to a 200 only: cut at offset 2, the body would read "ssing".
        context->response()->setStatusCode(404);
        context->response()->send(QByteArray("missing"));
    };
    EXPECT_EQ(exchange("GET /f HTTP/1.1\r\nRange: bytes=2-\r\n\r\n").body, "missing");
}

TEST_F(HttpResponseTest, StatusLinesAndRedirections)
{
    struct Case
    {
        std::function<void(HttpResponse*)> answer;
        QByteArray statusLine;
        QByteArray location;
    };
    // A redirect given a status that is no redirection goes out as 303. A code without a phrase of
    // its own, such as 418, gets the name of its class.
    const QList<Case> cases = {
        {[](HttpResponse* r) { r->redirect("https://example.test/a", 200); }, "HTTP/1.1 303 See Other", "https://example.test/a"},
        {[](HttpResponse* r) { r->redirect("/b", 301); }, "HTTP/1.1 301 Moved Permanently", "/b"},
        {[](HttpResponse* r) { r->send(HttpResponseStatusCode(418)); }, "HTTP/1.1 418 Client-Error", QByteArray()},
        {[](HttpResponse* r) { r->send(HttpResponseStatusCode(501)); }, "HTTP/1.1 501 Not Implemented", QByteArray()},
    };
    for (const Case& c : cases) {
        // Capturing the case by reference works because the exchange ends within the same pass of
        // the loop.
        m_onRequest = [&c](HttpRequestContext* context) { c.answer(context->response()); };
        const RawHttpResponse response = exchange("GET / HTTP/1.1\r\n\r\n");
        EXPECT_EQ(response.statusLine, c.statusLine);
        EXPECT_EQ(response.header("Location"), c.location);
    }
}

TEST_F(HttpResponseTest, HeadAnswerHasNoBodyAndTheNextAnswerParses)
{
    m_onRequest = [](HttpRequestContext* context) { context->response()->send(QByteArray("twelve bytes")); };
    auto client = connectPlain();
    // Both requests go out together, so a body wrongly sent after the HEAD answer would stand
    // where the second status line is expected.
    client->send("HEAD / HTTP/1.1\r\nConnection: keep-alive\r\n\r\nGET / HTTP/1.1\r\nConnection: keep-alive\r\n\r\n");
    const RawHttpResponse head = client->readResponse(true);
    // The length is the one a GET would get, although no body follows.
    EXPECT_EQ(head.header("Content-Length"), "12");
    EXPECT_TRUE(head.body.isEmpty());
    const RawHttpResponse get = client->readResponse();
    EXPECT_EQ(get.statusCode, 200);
    EXPECT_EQ(get.body, "twelve bytes");
    EXPECT_TRUE(client->unread().isEmpty());
}

TEST_F(HttpResponseTest, HeaderWithLineBreakOrNulBecomesAnEmpty500)
{
    // A line break in a value, a NUL in a value and a line feed in a name are tried in turn.
    // QChar(0) puts in the NUL, which would end a plain literal.
    const QList<std::function<void(HttpResponse*)>> answers = {
        [](HttpResponse* r) { r->redirect("/a\r\nSet-Cookie: x=1"); },
        [](HttpResponse* r) {
            r->headers().append("X-Note", QString("a") + QChar(0) + "b");
            r->send(QByteArray("secret"));
        },
        [](HttpResponse* r) {
            r->headers().append("X-Bad\nName", "v");
            r->send(QByteArray("secret"));
        },
    };
    for (const auto& answer : answers) {
        // Cleared in each pass so that exactly one message per refused answer can be counted.
        m_log.clear();
        m_onRequest = [&answer](HttpRequestContext* context) { answer(context->response()); };
        const RawHttpResponse response = exchange("GET / HTTP/1.1\r\nConnection: keep-alive\r\n\r\n");
        EXPECT_EQ(response.raw, "HTTP/1.1 500 Internal Server Error\r\nConnection: keep-alive\r\nContent-Length: 0\r\n\r\n");
        EXPECT_EQ(m_log.messages(QtCriticalMsg).size(), 1);
    }
    // Only the last answer's message is left in the log. The line feed is written as %0A, which
    // keeps the entry on one line.
    EXPECT_TRUE(m_log.contains(QtCriticalMsg, "Response header with CR, LF or NUL refused: X-Bad%0AName"));
}

TEST_F(HttpResponseTest, LargeFileToASlowReaderKeepsPendingBytesBounded)
{
    const QString path = m_dir.filePath("large");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Resizing gives the file its 1 GiB without writing the contents from here.
        ASSERT_TRUE(file.resize(qint64(1) << 30));
    }
    answerWithFile(path, "application/octet-stream");
    auto client = connectPlain();
    // Paused before the request is sent, so that the answer meets a reader that takes nothing.
    client->setReadingPaused(true);
    client->send("GET /large HTTP/1.1\r\nConnection: keep-alive\r\n\r\n");
    ASSERT_TRUE(waitFor([this]() { return m_plain->lastSocket() != nullptr; }));
    QTcpSocket* serverSide = m_plain->lastSocket();
    qint64 maxPending = 0;
    // Keeps the highest amount seen. It runs on each bytesWritten and is also called by hand,
    // because the signal does not come while the transfer stands still.
    const auto sample = [&]() { maxPending = qMax(maxPending, HttpResponseStreamWriter::pendingBytes(serverSide)); };
    QObject::connect(serverSide, &QTcpSocket::bytesWritten, sample);

    std::unique_ptr<test_support::HeapPeak> peak;
    if (test_support::HeapPeak::isAvailable())
        peak = std::make_unique<test_support::HeapPeak>();
    // Nothing read until the system's buffers are full and the writer is held back.
    ASSERT_TRUE(waitFor([&]() { return HttpResponseStreamWriter::pendingBytes(serverSide) >= HttpResponseStreamWriter::PendingLimit; }));
    // Gives a writer that ignores the limit time to run past it before the next sample.
    processEventsFor(100);
    sample();
    // Then 16 MiB read in bites.
    const qint64 goal = qint64(16) << 20;
    while (client->totalReceived() < goal && client->isConnected()) {
        if (!waitFor([&]() { return client->socket()->bytesAvailable() > 0; }))
            break;
        client->readAndDrop(RawHttpClient::PausedReadBufferSize);
        sample();
    }
    EXPECT_GE(client->totalReceived(), goal);
    EXPECT_GE(maxPending, HttpResponseStreamWriter::PendingLimit);
    // The writer may go over the limit by one piece at most.
    EXPECT_LE(maxPending, HttpResponseStreamWriter::PendingLimit + HttpResponseStreamWriter::BodyPieceSize);
    if (peak) {
        // Less than 2 MiB of heap, although at least 16 MiB have passed through by now.
        EXPECT_LT(peak->peakBytes(), 2 << 20);
    }
}

TEST_F(HttpResponseTest, DeclaredLargeBodyCostsOnlyTheBytesReceived)
{
    if (!test_support::HeapPeak::isAvailable())
        GTEST_SKIP() << "needs the AddressSanitizer allocator";
    m_onRequest = nullptr;
    auto client = connectPlain();
    test_support::HeapPeak peak;
    client->send("PUT / HTTP/1.1\r\nContent-Length: 209715200\r\n\r\n" + QByteArray(1024, 'b'));
    ASSERT_TRUE(waitForHeads(1));
    processEventsFor(50);
    // The bound is 262144 bytes, an eight-hundredth of the declared length, so a buffer reserved
    // by Content-Length would fail here.
    EXPECT_LT(peak.peakBytes(), 256 * 1024);
}
