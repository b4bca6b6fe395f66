/*
 * Drives the multipart parser over real connections and compares the parts a handler receives with
 * the parts that were sent. Most tests go through exchange, which records the parts of each
 * request in an Outcome, sends the bytes whole or in pieces, and then waits either for a number of
 * answers or for a close without one. Other tests install their own handlers to look at the body
 * while it is incomplete, or at a device that outlives its request. Several also check that the
 * temporary directory ends up empty, waiting where the removal may come after the answer.
 */
#include "HttpContentMultipartFormBodyReader.h"
#include "MultipartFixture.h"
#include "OpenDescriptors.h"

#include <QFileInfo>
#include <QTemporaryFile>

using http_server_core_impl::HttpContentMultipartFormBodyPartReader;
using test_support::MultipartTestPart;
using test_support::multipartBody;
using test_support::multipartFieldHeaders;
using test_support::postRequest;
using test_support::RawHttpResponse;

namespace {

const QByteArray Boundary = "xyz";
// Keep this below Boundary: globals of one file are initialized in the order of their definitions,
// and this one reads the other.
const QByteArray ContentType = "multipart/form-data; boundary=" + Boundary;

// Two pieces, the second from the position on.
QList<int> cutsAt(qsizetype position)
{
    return {int(position), 1};
}

}  // namespace

class HttpMultipartTest : public MultipartFixture
{
protected:
    // The parts of every request answered, or closed: the connection closed with no answer.
    struct Outcome
    {
        bool closed = false;
        // One entry per call of the handler, each with the parts of that request. A request
        // without a multipart body, such as a GET, adds an empty list.
        QList<QList<ReceivedPart>> requests;

        bool operator==(const Outcome& o) const { return closed == o.closed && requests == o.requests; }
    };

    // With answers at 0 the server is expected to close without sending a byte; otherwise that
    // many responses are read, and each must be a 200. Without cuts the bytes are sent in one
    // call. Each call opens a new connection, so a case that ends in a close does not disturb the
    // next.
    Outcome exchange(const QByteArray& bytes, int answers, const QList<int>& cuts = {}, int gapMs = 5, bool tls = false)
    {
        Outcome outcome;
        m_onRequest = [&outcome](HttpRequestContext* context) {
            outcome.requests.append(receivedParts(context));
            context->response()->send(QByteArrayLiteral("ok"));
        };
        auto client = tls ? connectTls() : connectPlain();
        // Turns off the delay that lets TCP merge small writes, so that the pieces are more likely
        // to reach the server as separate reads.
        client->socket()->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        if (cuts.isEmpty())
            client->send(bytes);
        else
            client->sendInCuts(bytes, cuts, gapMs);
        if (answers == 0) {
            // A connection that sends even part of an answer before it closes does not count as
            // closed, so the comparison with closed() fails for it.
            outcome.closed = client->waitForDisconnected() && client->totalReceived() == 0;
        } else {
            for (int i = 0; i < answers; ++i) {
                const RawHttpResponse response = client->readResponse();
                EXPECT_EQ(response.statusCode, 200) << "answer " << i;
            }
        }
        // The handler refers to the local outcome, so it must not stay installed once this
        // function returns.
        m_onRequest = nullptr;
        return outcome;
    }

    static Outcome served(const QList<QList<ReceivedPart>>& requests) { return {false, requests}; }
    static Outcome closed() { return {true, {}}; }
};

TEST_F(HttpMultipartTest, PartsAreFramedByTheirDelimiters)
{
    const QByteArray dispositionA = "form-data; name=\"a\"";
    const QByteArray dispositionF = "form-data; name=\"f\"; filename=\"f.txt\"";
    const QList<MultipartTestPart> twoParts = {{multipartFieldHeaders("a"), "hello"},
                                               {multipartFieldHeaders("f", "f.txt"), "world"}};
    // The last argument is true for the final part of a body and false for a part that another one
    // follows.
    const QList<ReceivedPart> twoPartsReceived = {expectedPart(dispositionA, "hello", false),
                                                  expectedPart(dispositionF, "world", true)};
    // CR LF, a lone CR before the delimiter's CR LF, and "--" with text that differs from the
    // boundary within its length.
    const QByteArray tricky = "1\r\n2\r\n\r\n--xy\r\n--xyZ\r\n--x\r\n-\r\r\n--\r\n--xy3\r";
    // Pipelined behind a body, this shows that the parser stopped at the right byte: one too many
    // or too few and the GET would not be answered.
    const QByteArray get = "GET /next HTTP/1.1\r\n\r\n";
    const QByteArray twoPartsBody = multipartBody(Boundary, twoParts);
    const QByteArray emptyPartBody = multipartBody(Boundary, {{multipartFieldHeaders("a"), ""}});

    struct Case
    {
        const char* name;
        QByteArray bytes;
        int answers;
        Outcome outcome;
    };
    // Delimiters are matched strictly: the first must open the body, and a space or other bytes
    // after one close the connection. mid(7) cuts off the opening "--xyz" with its CR LF, so that
    // a variant can take its place. Bytes after the close delimiter are skipped up to the declared
    // length, even when they hold another close delimiter; without a length the next request
    // starts right there. In the last case the length is 3 bytes short, which leaves the close
    // delimiter incomplete.
    const QList<Case> cases = {
        {"two parts", postRequest(ContentType, twoPartsBody), 1, served({twoPartsReceived})},
        {"an empty part", postRequest(ContentType, emptyPartBody), 1, served({{expectedPart(dispositionA, "", true)}})},
        {"content like a delimiter",
         postRequest(ContentType, multipartBody(Boundary, {{multipartFieldHeaders("a"), tricky}})), 1,
         served({{expectedPart(dispositionA, tricky, true)}})},
        {"a part without headers", postRequest(ContentType, "--xyz\r\n\r\nv\r\n--xyz--\r\n"), 1,
         served({{expectedPart("", "v", true)}})},
        {"a preamble line", postRequest(ContentType, "preamble\r\n" + twoPartsBody), 0, closed()},
        {"a space after the first boundary", postRequest(ContentType, "--xyz \r\n" + twoPartsBody.mid(7)), 0, closed()},
        {"a space after a delimiter",
         postRequest(ContentType, QByteArray(twoPartsBody).replace("\r\n--xyz\r\n", "\r\n--xyz \r\n")), 0, closed()},
        {"other bytes after a delimiter",
         postRequest(ContentType, multipartBody(Boundary, {{multipartFieldHeaders("a"), "\r\n--xyzA"}})), 0, closed()},
        {"a malformed part header", postRequest(ContentType, "--xyz\r\nno colon\r\n\r\nv\r\n--xyz--\r\n"), 0, closed()},
        {"epilogue within the length, then a pipelined request",
         postRequest(ContentType, twoPartsBody + "epilogue\r\n--xyz--\r\n") + get, 2, served({twoPartsReceived, {}})},
        {"without a length the next request follows the close delimiter",
         postRequest(ContentType, twoPartsBody, false) + get, 2, served({twoPartsReceived, {}})},
        {"a close delimiter past the length",
         QByteArray(postRequest(ContentType, twoPartsBody))
             .replace("Content-Length: " + QByteArray::number(twoPartsBody.size()),
                      "Content-Length: " + QByteArray::number(twoPartsBody.size() - 3)),
         0, closed()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(exchange(c.bytes, c.answers), c.outcome) << c.name;
    // The answer can arrive before the request's files are removed, so the check waits.
    EXPECT_TRUE(test_support::waitFor([this]() { return temporaryFiles().isEmpty(); })) << temporaryFiles().join(' ').toStdString();
}

TEST_F(HttpMultipartTest, CutsAnywhereGiveTheSameParts)
{
    const QByteArray tricky = "a\r\n--xy\r\n--xyZ\r";
    const QByteArray request = postRequest(
        ContentType, multipartBody(Boundary, {{multipartFieldHeaders("a"), tricky}, {multipartFieldHeaders("b"), ""}}));
    const Outcome whole = exchange(request, 1);
    // The reference itself is checked first, since the comparisons below would also pass if every
    // run were wrong in the same way.
    ASSERT_EQ(whole.requests.size(), 1);
    ASSERT_EQ(whole.requests.first().size(), 2);
    EXPECT_EQ(whole.requests.first().first().content, tricky);
    // The first blank line ends the request's head, and 4 is the length of its CR LF CR LF. From
    // there each position gets a cut, including those inside delimiters and part headers. The loop
    // stops before the end, so the second piece is never empty.
    const qsizetype bodyStart = request.indexOf("\r\n\r\n") + 4;
    for (qsizetype at = bodyStart; at < request.size(); ++at)
        EXPECT_EQ(exchange(request, 1, cutsAt(at)), whole) << "cut at " << at;
    EXPECT_EQ(exchange(request, 1, QList<int>(request.size(), 1), 1), whole) << "one byte per read";
    // The first match begins at the line break that ends the request's head, so 3 bytes on, the
    // cut falls between the two dashes of the opening delimiter.
    EXPECT_EQ(exchange(request, 1, cutsAt(request.indexOf("\r\n--xyz\r\n") + 3), 20, true), whole) << "over TLS";
}

TEST_F(HttpMultipartTest, ContentTypeDecidesTheFraming)
{
    // Parts: the number of parts read; Raw: a body of declared length with the bytes sent.
    enum class Kind { Parts, Raw, Closed };
    struct Case
    {
        const char* name;
        QByteArray contentType;
        QByteArray boundary;
        Kind kind;
    };
    // Once the type is accepted, all that follows the first equals sign is the boundary. For
    // "charset=utf-8; boundary=b" that is "utf-8; boundary=b", so a body framed with plain "b"
    // does not start with the expected delimiter and the connection is closed. A type that does
    // not match the form exactly, apart from case, is read as a plain body by its length.
    const QList<Case> cases = {
        {"boundary", "multipart/form-data; boundary=b", "b", Kind::Parts},
        {"upper case", "Multipart/Form-Data; boundary=b", "b", Kind::Parts},
        {"no equals sign", "multipart/form-data; boundary", "b", Kind::Raw},
        {"no semicolon", "multipart/form-data boundary=b", "b", Kind::Raw},
        {"space before the semicolon", "multipart/form-data ; boundary=b", "b", Kind::Raw},
        {"charset first, framed with the rest", "multipart/form-data; charset=utf-8; boundary=b",
         "utf-8; boundary=b", Kind::Parts},
        {"charset first, framed with the boundary", "multipart/form-data; charset=utf-8; boundary=b", "b",
         Kind::Closed},
        {"quoted, framed with the quotes", "multipart/form-data; boundary=\"b\"", "\"b\"", Kind::Parts},
        {"quoted, framed without", "multipart/form-data; boundary=\"b\"", "b", Kind::Closed},
    };
    for (const Case& c : cases) {
        const QByteArray body = multipartBody(c.boundary, {{multipartFieldHeaders("a"), "v"}});
        QByteArray rawBody;
        bool answered = false;
        m_onRequest = [&](HttpRequestContext* context) {
            answered = true;
            rawBody = context->request()->body()->data();
            // The plain data is replaced by a part count only when the body was parsed as
            // multipart, so a single variable tells both kinds apart in the check below.
            if (multipartBodyOf(context) != nullptr)
                rawBody = QByteArray::number(receivedParts(context).size()) + " parts";
            context->response()->send(QByteArrayLiteral("ok"));
        };
        auto client = connectPlain();
        client->send(postRequest(c.contentType, body));
        if (c.kind == Kind::Closed) {
            EXPECT_TRUE(client->waitForDisconnected()) << c.name;
            // The failure has to come before the handler runs; a close after the handler was
            // called would be a different behaviour.
            EXPECT_FALSE(answered) << c.name;
        } else {
            EXPECT_EQ(client->readResponse().statusCode, 200) << c.name;
            EXPECT_EQ(rawBody, c.kind == Kind::Raw ? body : QByteArray("1 parts")) << c.name;
        }
    }
}

TEST(HttpMultipartParamsTest, ContentDispositionParameters)
{
    struct Case
    {
        QString disposition;
        QStringList params;
    };
    // The leading "form-data" has no equals sign and gives no parameter. Values may stand without
    // quotes; spaces around the quotes are dropped, while those inside are kept, so the second row
    // gives " x ".
    const QList<Case> cases = {
        {"form-data; name=\"f\"; filename=\"a b.txt\"", {"name=f", "filename=a b.txt"}},
        {"form-data;name=f;filename= \" x \" ", {"name=f", "filename= x "}},
        // A quoted ";" cuts the value, a quoted "=" drops the piece.
        {"form-data; name=\"f\"; filename=\"a;b.txt\"", {"name=f", "filename=a"}},
        {"form-data; name=\"f\"; filename=\"a=b.txt\"", {"name=f"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        HttpHeaders headers;
        // Given in lower case, so the rows also depend on the header being found whatever the case
        // of its name.
        headers.append("content-disposition", c.disposition);
        QStringList params;
        const HttpRequestParams parsed = HttpContentMultipartFormBodyPartReader::httpHeadersParams(headers);
        for (const HttpRequestParam& param : parsed.list())
            params.append(param.name() + "=" + param.value());
        EXPECT_EQ(params, c.params) << c.disposition.toStdString();
    }
}

TEST_F(HttpMultipartTest, DevicesExistOnlyForPartsOfACompleteBody)
{
    const QByteArray request =
        postRequest(ContentType, multipartBody(Boundary, {{multipartFieldHeaders("a"), "one"},
                                                          {multipartFieldHeaders("b", "b.bin"), "two"}}));
    // Starts as true so that the test also fails when the head handler is never called.
    bool deviceAtHead = true;
    m_onHead = [&deviceAtHead](HttpRequestContext* context) {
        std::unique_ptr<HttpMultipartPartDevice> device(context->request()->body()->multipartDevice(0));
        deviceAtHead = device != nullptr || context->request()->body()->isReadyRead();
    };
    std::unique_ptr<HttpMultipartPartDevice> kept;
    QPointer<HttpRequest> heldRequest;
    m_onRequest = [&](HttpRequestContext* context) {
        const HttpRequestBody* body = context->request()->body();
        // The body has parts 0 and 1, so -1 and 2 are the nearest indexes outside it. Both give
        // null.
        EXPECT_EQ(body->multipartDevice(-1), nullptr);
        EXPECT_EQ(body->multipartDevice(2), nullptr);
        // The caller owns the device, and keeping it here lets it outlive both the handler and the
        // request.
        kept.reset(body->multipartDevice(1));
        heldRequest = context->request();
        // Makes the server close the connection after the answer, which the wait for the
        // disconnect below relies on.
        context->response()->headers().append("Connection", "close");
        context->response()->send(QByteArrayLiteral("ok"));
    };
    auto client = connectPlain();
    // The first piece ends where the first part's content begins, so the head handler has 20 ms to
    // run while the body is still incomplete.
    client->sendInCuts(request, cutsAt(request.indexOf("one")), 20);
    EXPECT_EQ(client->readResponse().statusCode, 200);
    EXPECT_FALSE(deviceAtHead);
    ASSERT_NE(kept, nullptr);
    ASSERT_TRUE(client->waitForDisconnected());
    // The QPointer turns null when the request is destroyed. Without this wait the checks that
    // follow could still be leaning on a live request.
    ASSERT_TRUE(test_support::waitFor([&heldRequest]() { return heldRequest.isNull(); }));

    // The request is gone; the device still reads its part, and its file goes with it.
    EXPECT_EQ(kept->headers().contentDisposition(), "form-data; name=\"b\"; filename=\"b.bin\"");
    EXPECT_EQ(kept->params().param("filename").value(), "b.bin");
    ASSERT_TRUE(kept->open(QIODevice::ReadOnly));
    EXPECT_EQ(kept->readAll(), "two");
    // Taken while the device exists, because the name is needed after the reset to see that the
    // file is gone.
    const QString fileName = kept->fileName();
    // Only part 1 still has a file, held by the kept device; the file of part 0 went with the
    // request.
    EXPECT_EQ(temporaryFiles(), QStringList({QFileInfo(fileName).fileName()}));
    kept.reset();
    EXPECT_FALSE(QFileInfo::exists(fileName));
    EXPECT_TRUE(temporaryFiles().isEmpty());
}

TEST_F(HttpMultipartTest, FailedRequestsLeaveNoFileBehind)
{
    // The line is 3 + 32766 = 32769 bytes long before its CR LF. It belongs to the second part, so
    // the failure comes after 100000 bytes of the first have been received and there is a file to
    // clean up.
    const QByteArray longHeader = "X: " + QByteArray(32766, 'v') + "\r\n";
    const QByteArray body = multipartBody(
        Boundary, {{multipartFieldHeaders("a"), QByteArray(100000, 'c')}, {longHeader, "v"}});
    EXPECT_EQ(exchange(postRequest(ContentType, body), 0), closed()) << "a part header line over the bound";
    EXPECT_TRUE(test_support::waitFor([this]() { return temporaryFiles().isEmpty(); })) << temporaryFiles().join(' ').toStdString();

    // A temporary directory that is a file: nothing can be created in it.
    QFile notADirectory(m_tmp.filePath("file"));
    ASSERT_TRUE(notADirectory.open(QIODevice::WriteOnly));
    notADirectory.close();
    setTemporaryDirectory(notADirectory.fileName());
    const QByteArray request = postRequest(ContentType, multipartBody(Boundary, {{multipartFieldHeaders("a"), "v"}}));
    EXPECT_EQ(exchange(request, 0), closed()) << "a temporary directory that is not writable";
    // The one entry left is the plain file made above, so the failed attempt added nothing beside
    // it.
    EXPECT_EQ(temporaryFiles(), QStringList({"file"}));
}

namespace {

// The descriptors of this process open on the file after its removal.
int descriptorsOnRemoved(const QString& path)
{
    // On Linux the link of a descriptor whose file was unlinked reads as the old path with this
    // suffix. The path is encoded because the link holds bytes in the file system's encoding.
    return descriptorsLinkedTo(QFile::encodeName(path) + " (deleted)");
}

}  // namespace

// A large part's file loses its name as the last holder lets it go, and the descriptor that
// keeps its pages until another thread frees them is closed there.
TEST_F(HttpMultipartTest, LargePartFileGoesAtOnceAndLeavesNoDescriptor)
{
    using http_server_core_impl::HttpMultipartBodyPartFile;
    // The sizes lie below, exactly at and well above LargeFileSize, so both ways of letting a file
    // go are covered, with the limit itself.
    for (const qint64 size : {qint64(10), HttpMultipartBodyPartFile::LargeFileSize, 3 * HttpMultipartBodyPartFile::LargeFileSize}) {
        SCOPED_TRACE(size);
        auto temporary = std::make_unique<QTemporaryFile>();
        ASSERT_TRUE(temporary->open());
        ASSERT_EQ(temporary->write(QByteArray(size, 'p')), size);
        // Ownership of the temporary file moves into the shared object, and the local pointer is
        // null from here on.
        QSharedPointer<HttpMultipartBodyPartFile> file = HttpMultipartBodyPartFile::fromTemporaryFile(std::move(temporary));
        ASSERT_NE(file, nullptr);
        // Made absolute because the descriptor links it is compared with hold absolute paths.
        const QString fileName = QFileInfo(file->fileName()).absoluteFilePath();
        EXPECT_EQ(temporaryFiles(), QStringList({QFileInfo(fileName).fileName()}));
        // This is the only holder, so the file must lose its name within this call; the two checks
        // after it therefore do not wait.
        file.reset();
        EXPECT_FALSE(QFileInfo::exists(fileName));
        EXPECT_TRUE(temporaryFiles().isEmpty());
        EXPECT_TRUE(test_support::waitFor([&fileName]() { return descriptorsOnRemoved(fileName) == 0; }));
    }
}
