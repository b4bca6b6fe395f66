/*
 * Sends hand-written bytes to the test server over plain TCP and checks how requests are parsed:
 * which are answered, which end the connection without a byte, and what the application sees of
 * the accepted ones. Two builders make request lines and header blocks of an exact size, so that
 * the bounds are tried at 32768 and 32769 bytes. The table test runs each case through outcomeOf
 * on a connection of its own. The other tests keep their connection and look at the heads and
 * requests the fixture records; where they replace m_onRequest, they do so before sending.
 */
#include "HttpServerFixture.h"

#include <QTcpSocket>

using test_support::RawHttpClient;
using test_support::RawHttpResponse;

namespace {

// A request line of exactly the given length with its CR LF.
QByteArray requestLineOfLength(int length)
{
    // The fixed parts take 5 and 11 bytes, CR LF included, so a length of 32768 is filled up with
    // 32752 letters. The length has to be at least 16.
    const QByteArray head = "GET /";
    const QByteArray tail = " HTTP/1.1\r\n";
    return head + QByteArray(length - head.size() - tail.size(), 'a') + tail;
}

// A header block (request line excluded) of exactly the given length, final empty line included.
QByteArray headerBlockOfLength(int length)
{
    QByteArray block;
    const QByteArray end = "\r\n";
    // For 32768 the loop writes 32 lines of 1000 bytes and one of 766, and the final CR LF adds
    // the last 2. With many lines the block as a whole reaches the bound while each line stays far
    // below it.
    while (block.size() + end.size() < length) {
        // A remainder too short for a line is not left over: with 1003 bytes of room one line
        // takes them all, since cutting off 1000 would leave 3.
        const int room = length - int(block.size()) - int(end.size());
        // "X: " + value + CR LF; a line of at least 6 bytes, at most 1000.
        const int lineLength = room - 1000 >= 6 ? 1000 : room;
        block += "X: " + QByteArray(lineLength - 5, 'v') + "\r\n";
    }
    return block + end;
}

}  // namespace

class HttpRequestParsingTest : public HttpServerFixture
{
protected:
    // Served: a 200 came back. Closed: the connection closed with nothing sent. LengthRequired:
    // a 411 came back and the connection closed.
    enum class Outcome { Served, Closed, LengthRequired, Neither };

    // A 200 counts at once, whether or not the connection stays open, while a 411 or silence
    // counts only when the server closes as well. Everything else, such as another status or a
    // connection left open without an answer, gives Neither, which no case expects and which
    // therefore fails.
    Outcome outcomeOf(const QByteArray& bytes)
    {
        auto client = connectPlain();
        client->send(bytes);
        const RawHttpResponse response = client->readResponse(false, 3000);
        if (response.isValid && response.statusCode == 200)
            return Outcome::Served;
        if (response.isValid && response.statusCode == 411 && client->waitForDisconnected())
            return Outcome::LengthRequired;
        // An answer that breaks off is invalid too, so only the count of received bytes tells it
        // from a silent close.
        if (!response.isValid && client->waitForDisconnected() && client->totalReceived() == 0)
            return Outcome::Closed;
        return Outcome::Neither;
    }
};

TEST_F(HttpRequestParsingTest, ServesOrClosesAsTheRulesSay)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
        Outcome outcome;
    };
    const QByteArray get = "GET / HTTP/1.1\r\n";
    const QByteArray post = "POST / HTTP/1.1\r\n";
    // The cases without line feed hold 32769 bytes of one line (3 + 32766 for the header), so the
    // server has to give up on the size alone instead of waiting for the end. The NUL case passes
    // its length of 10 because a C string would stop at the NUL. The literals after \x01 and \x7f
    // are split, as the c would otherwise be read as another hex digit. Twenty digits are refused
    // although their value is 3, while a length repeated with the same value is accepted.
    const QList<Case> cases = {
        {"plain GET", get + "\r\n", Outcome::Served},
        {"lower-case method", "get / HTTP/1.1\r\n\r\n", Outcome::Served},
        {"two spaces", "GET  / HTTP/1.1\r\n\r\n", Outcome::Closed},
        {"two words", "GET /\r\n\r\n", Outcome::Closed},
        {"unknown method", "FETCH / HTTP/1.1\r\n\r\n", Outcome::Closed},
        {"request line of 32768", requestLineOfLength(32768) + "\r\n", Outcome::Served},
        {"request line of 32769", requestLineOfLength(32769) + "\r\n", Outcome::Closed},
        {"request line over the bound without line feed", QByteArray(32769, 'a'), Outcome::Closed},
        {"header block of 32768", get + headerBlockOfLength(32768), Outcome::Served},
        {"header block of 32769", get + headerBlockOfLength(32769), Outcome::Closed},
        {"header line over the bound without line feed", get + "X: " + QByteArray(32766, 'v'), Outcome::Closed},
        {"bare LF ends the request line", "GET / HTTP/1.1\n\r\n", Outcome::Closed},
        {"bare LF ends a header", get + "A: b\n\r\n", Outcome::Closed},
        {"bare LF ends the block", get + "A: b\r\n\n", Outcome::Closed},
        {"CR inside a value", get + "A: b\rc\r\n\r\n", Outcome::Closed},
        {"CR inside the target", "GET /\r HTTP/1.1\r\n\r\n", Outcome::Closed},
        {"NUL in a value", get + QByteArray("A: b\0c\r\n\r\n", 10), Outcome::Closed},
        {"control byte in a value", get + "A: b\x01" "c\r\n\r\n", Outcome::Closed},
        {"DEL in a value", get + "A: b\x7f" "c\r\n\r\n", Outcome::Closed},
        {"HTAB in a value", get + "A: b\tc\r\n\r\n", Outcome::Served},
        {"UTF-8 in a value", get + "A: \xc3\xa4\r\n\r\n", Outcome::Served},
        {"header without colon", get + "A b\r\n\r\n", Outcome::Closed},
        {"continuation line", get + "A: b\r\n c: d\r\n\r\n", Outcome::Closed},
        {"blank before the colon", get + "Content-Length : 5\r\n\r\nabcde", Outcome::Closed},
        {"empty name", get + ": v\r\n\r\n", Outcome::Closed},
        {"POST with Content-Type and no length", post + "Content-Type: text/plain\r\n\r\n", Outcome::Closed},
        {"POST without Content-Type and length", post + "\r\n", Outcome::Served},
        {"DELETE with neither", "DELETE / HTTP/1.1\r\n\r\n", Outcome::Served},
        {"multipart body of length 0", post + "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: 0\r\n\r\n",
         Outcome::Closed},
        {"chunked", post + "Transfer-Encoding: chunked\r\n\r\n0\r\n\r\n", Outcome::LengthRequired},
        {"Transfer-Encoding with a length", post + "Content-Length: 3\r\ntransfer-encoding: identity\r\n\r\nabc",
         Outcome::Closed},
        {"Transfer-Encoding on GET", get + "Transfer-Encoding: chunked\r\n\r\n", Outcome::LengthRequired},
        {"length with a sign", post + "Content-Length: +3\r\n\r\nabc", Outcome::Closed},
        {"negative length", post + "Content-Length: -1\r\n\r\n", Outcome::Closed},
        {"length list", post + "Content-Length: 3, 3\r\n\r\nabc", Outcome::Closed},
        {"hex length", post + "Content-Length: 0x3\r\n\r\nabc", Outcome::Closed},
        {"empty length", post + "Content-Length:\r\n\r\n", Outcome::Closed},
        {"two different lengths", post + "Content-Length: 3\r\nContent-Length: 4\r\n\r\nabcd", Outcome::Closed},
        {"two equal lengths", post + "Content-Length: 3\r\nContent-Length: 3\r\n\r\nabc", Outcome::Served},
        {"length of 209715201", post + "Content-Length: 209715201\r\n\r\n", Outcome::Closed},
        {"length of twenty digits", post + "Content-Length: 00000000000000000003\r\n\r\nabc", Outcome::Closed},
    };
    // A failed expectation does not end the loop, and the name tells which case it was.
    for (const Case& c : cases)
        EXPECT_EQ(outcomeOf(c.bytes), c.outcome) << c.name;
}

TEST_F(HttpRequestParsingTest, RequestFieldsAreCutOutOfTheTarget)
{
    // No callback answers here; the test inspects the recorded request itself.
    m_onRequest = nullptr;
    auto client = connectPlain();
    // In cuts of one to five bytes: the parse does not depend on where the segments end.
    const QByteArray request = "GET /api/x?a=1&a=2&b&c=x+y%20z?d=1 HTTP/1.1\r\n"
                               "x: 1:2 \r\n"
                               "y:v\r\n"
                               "z: \tv\t\r\n"
                               "Cookie: ;;s=1; t = 2 ;u=a=b;v\r\n"
                               "Cookie: w=3\r\n"
                               "\r\n";
    QList<int> cuts;
    // The forty cuts add up to 120 bytes, more than the 113 of the request, so the short pieces
    // reach to its end.
    for (int i = 0; i < 40; ++i)
        cuts.append(1 + i % 5);
    client->sendInCuts(request, cuts, 5);
    ASSERT_TRUE(waitForRequests(1));
    const HttpRequest* r = m_requests.first()->request();
    EXPECT_EQ(r->method().value(), HttpRequestMethod::Get);
    EXPECT_EQ(r->path(), "/api/x");
    EXPECT_EQ(r->originalUrl(), "/api/x?a=1&a=2&b&c=x+y%20z?d=1");
    QStringList query;
    // Repeated names stay apart and in order. The b without an equals sign is dropped, plus and
    // %20 both become a space, and the second question mark ends the query, though originalUrl
    // keeps what follows it.
    for (const HttpRequestParam& param : r->query().list())
        query.append(param.name() + "=" + param.value());
    EXPECT_EQ(query, QStringList({"a=1", "a=2", "c=x y z"}));
    // Names are found in either case, the value starts after the first colon only, and blanks and
    // tabs around it are cut off.
    EXPECT_EQ(r->headers().headerValue("X"), "1:2");
    EXPECT_EQ(r->headers().headerValue("y"), "v");
    EXPECT_EQ(r->headers().headerValue("z"), "v");
    QStringList cookies;
    for (const HttpCookie& cookie : r->cookies())
        cookies.append(cookie.name() + "=" + cookie.value());
    // Empty pieces, u=a=b with its second equals sign and the bare v are skipped, and the second
    // Cookie header is not read.
    EXPECT_EQ(cookies, QStringList({"s=1", "t=2"}));
    EXPECT_TRUE(r->body()->isReadyRead());
    EXPECT_TRUE(r->body()->data().isEmpty());
}

TEST_F(HttpRequestParsingTest, DeclaredBodyIsReadForEveryMethodAndTheRestIsTheNextRequest)
{
    QStringList paths;
    m_onRequest = [&paths](HttpRequestContext* context) {
        paths.append(context->request()->path());
        context->response()->send(context->request()->body()->data());
    };
    auto client = connectPlain();
    // If the GET's body were ignored, its five bytes would stand before HEAD and spoil the second
    // request line.
    client->send("GET /one HTTP/1.1\r\nConnection: keep-alive\r\nContent-Length: 5\r\n\r\nabcde"
                 "HEAD /two HTTP/1.1\r\nConnection: keep-alive\r\n\r\n");
    ASSERT_TRUE(waitForRequests(2));
    EXPECT_EQ(paths, QStringList({"/one", "/two"}));
    EXPECT_EQ(client->readResponse().body, "abcde");
    EXPECT_TRUE(client->readResponse(true).isValid);
}

TEST_F(HttpRequestParsingTest, LargestDeclaredLengthIsAccepted)
{
    auto client = connectPlain();
    client->send("PUT / HTTP/1.1\r\nContent-Length: 209715200\r\n\r\n" + QByteArray(1024, 'b'));
    // The head is accepted at exactly 209715200, one less than the length refused in the table.
    // Only 1024 bytes of the body follow, so the connection has to stay open without a completed
    // request.
    ASSERT_TRUE(waitForHeads(1));
    test_support::processEventsFor(50);
    EXPECT_TRUE(client->isConnected());
    EXPECT_TRUE(m_requests.isEmpty());
}
