/*
 * Checks how browser client files reach an HTTP client, both from a web root directory on disk and
 * from the archive compiled into the program. WebClientTest starts the base fixture, then hands
 * new connections to a second processor that knows the web root, while a test on the plain fixture
 * gets the archive instead. These tests send raw requests and compare status, headers and body.
 * The tests at the end need no server: they call WebClientSources directly and use its unpack
 * count to see when the archive is opened.
 */
#include "ArgList.h"
#include "FileUtil.h"
#include "LogCapture.h"
#include "ServerPropertyEngine.h"
#include "StaticHtmlRequestHandler.h"
#include "TestUtil.h"
#include "WebApiServerFixture.h"
#include "WebClientOptions.h"
#include "WebClientSources.h"

#include <QDir>
#include <QResource>

using http_request_processor_impl::HttpRequestProcessorImpl;
using http_request_processor_impl::StaticHtmlRequestHandler;
using http_request_processor_impl::WebClientSources;
using test_support::LogCapture;
using test_support::RawHttpClient;
using test_support::RawHttpResponse;

namespace {

// The path is fixed at build time, so the zip must still be at that place when the tests run.
const QString BuiltZipPath = QStringLiteral(CALYTE_WEB_CLIENT_ZIP_PATH);

// Reports failure for whatever path it is given and leaves the output array untouched, so a file
// that does exist can still fail to be read.
bool failingReader(const QString&, QByteArray*)
{
    return false;
}

// The Web API of the fixture's server with a web root directory of its own in place of none.
class WebClientTest : public WebApiServerFixture
{
protected:
    void SetUp() override
    {
        // Must come first: the directory, the server and the processor used below come from the
        // base fixture.
        WebApiServerFixture::SetUp();
        m_webRoot = directory() + QStringLiteral("/web-root");
        // mkpath creates missing parents too, so this also makes the web root that index.html is
        // written into.
        ASSERT_TRUE(QDir().mkpath(m_webRoot + QStringLiteral("/static/js")));
        ASSERT_TRUE(FileUtil::writeAll(m_webRoot + QStringLiteral("/index.html"), "<p>index</p>"));
        // Without this disconnect both processors would be told of each new connection.
        QObject::disconnect(m_server.get(), &CalyteServer::newHttpConnection, m_webApi,
                            &HttpRequestProcessor::onNewHttpConnection);
        auto* webApi = HttpRequestProcessor::createImpl(m_server.get(), m_processor, m_webRoot, m_server.get());
        QObject::connect(m_server.get(), &CalyteServer::newHttpConnection, webApi,
                         &HttpRequestProcessor::onNewHttpConnection);
    }

    void TearDown() override
    {
        // The reader is set through a static function and would outlast this test. Resetting it
        // here also covers a test that stopped early at a failed ASSERT.
        StaticHtmlRequestHandler::setFileReaderForTests(nullptr);
        WebApiServerFixture::TearDown();
    }

    // Builds the options from serialized bytes: a fixed true, then the flag. The values carry no
    // names, so their order matters.
    void setWebClientEnabled(bool isEnabled)
    {
        ArgList options;
        options.appendBool(true);
        options.appendBool(isEnabled);
        engine()->serverPropertyEngine()->setWebClientOptions(WebClientOptions::fromByteArray(options.data()));
    }

    QString m_webRoot;
};

}  // namespace

TEST_F(WebClientTest, FileThatCannotBeReadIsAnInternalServerErrorPage)
{
    // index.html exists since SetUp, so the 500 comes from the failed read and not from a missing
    // file.
    StaticHtmlRequestHandler::setFileReaderForTests(&failingReader);
    const RawHttpResponse response = exchange(get(QStringLiteral("/")));
    EXPECT_EQ(response.statusCode, 500);
    EXPECT_EQ(response.body, StaticHtmlRequestHandler::wrapBodyHtml(QStringLiteral("Cannot read file")).toUtf8());
    // With no-store, caches do not keep the error page and show it after the file has become
    // readable again.
    EXPECT_EQ(response.header("Cache-Control"), "private, max-age=0, s-maxage=0, no-cache, no-store");
    EXPECT_EQ(response.header("Content-Type"), "text/html; charset=utf-8");
    EXPECT_EQ(response.header("X-Content-Type-Options"), "nosniff");
}

// Every answer carries its type and "nosniff" and names no path; links leading out are refused.
TEST_F(WebClientTest, ServesCanonicalFilesInsideTheRootByTypeAndNamesNoPath)
{
    // This directory is a sibling of web-root, so "/../outside/secret.js" points at a real file
    // and its 404 means refusal, not absence.
    const QString outside = directory() + QStringLiteral("/outside");
    ASSERT_TRUE(QDir().mkpath(outside));
    ASSERT_TRUE(QDir().mkpath(m_webRoot + QStringLiteral("/static/css")));
    // A directory named like a script: a matching extension must not be enough to serve it.
    ASSERT_TRUE(QDir().mkpath(m_webRoot + QStringLiteral("/dir.js")));
    ASSERT_TRUE(FileUtil::writeAll(outside + QStringLiteral("/secret.js"), "outside secret"));
    ASSERT_TRUE(FileUtil::writeAll(m_webRoot + QStringLiteral("/static/js/a.js"), "window.a = 1;"));
    ASSERT_TRUE(FileUtil::writeAll(m_webRoot + QStringLiteral("/static/js/m.mjs"), "export {};"));
    ASSERT_TRUE(FileUtil::writeAll(m_webRoot + QStringLiteral("/static/css/s.css"), "p {}"));
    ASSERT_TRUE(FileUtil::writeAll(m_webRoot + QStringLiteral("/favicon.ico"), "icon"));
    // The name ends in "html" but has no dot, so a check of the last letters alone would wrongly
    // give text/html.
    ASSERT_TRUE(FileUtil::writeAll(m_webRoot + QStringLiteral("/xhtml"), "no extension"));
    // The first argument is the existing target, the second the new link. This one links a single
    // file, the next a whole directory, where secret.js itself is an ordinary file and only its
    // parent is a link.
    ASSERT_TRUE(QFile::link(outside + QStringLiteral("/secret.js"), m_webRoot + QStringLiteral("/static/js/out.js")));
    ASSERT_TRUE(QFile::link(outside, m_webRoot + QStringLiteral("/linked")));
    ASSERT_TRUE(QFile::link(m_webRoot + QStringLiteral("/static/js/a.js"), m_webRoot + QStringLiteral("/alias.js")));

    struct Case
    {
        const char* target;
        int status;
        QByteArray contentType;
        QByteArray body;
    };
    const QByteArray html = "text/html; charset=utf-8";
    // Refused links, directories and missing files share this one page, so the answer does not
    // tell them apart.
    const QByteArray notFound = StaticHtmlRequestHandler::wrapBodyHtml(QStringLiteral("Resource not found")).toUtf8();
    const QList<Case> cases = {
        {"/", 200, html, "<p>index</p>"},
        {"/static/js/a.js", 200, "text/javascript; charset=utf-8", "window.a = 1;"},
        {"/static/js/m.mjs", 200, "text/javascript; charset=utf-8", "export {};"},
        {"/static/css/s.css", 200, "text/css; charset=utf-8", "p {}"},
        {"/favicon.ico", 200, "image/x-icon", "icon"},
        {"/xhtml", 200, "application/octet-stream", "no extension"},
        // A link that stays inside the root.
        {"/alias.js", 200, "text/javascript; charset=utf-8", "window.a = 1;"},
        {"/static/js/out.js", 404, html, notFound},
        {"/linked/secret.js", 404, html, notFound},
        {"/../outside/secret.js", 404, html, notFound},
        {"/static/js/<script>none.js", 404, html, notFound},
        // A directory.
        {"/dir.js", 404, html, notFound},
    };
    for (const Case& c : cases) {
        // Adds the target to failure messages, since all cases run through the same checks.
        SCOPED_TRACE(c.target);
        const RawHttpResponse response = exchange(get(QString::fromLatin1(c.target)));
        EXPECT_EQ(response.statusCode, c.status);
        EXPECT_EQ(response.header("Content-Type"), c.contentType);
        // A matching value does not show that the header was sent just once, so the count is
        // checked as well.
        EXPECT_EQ(response.headerCount("Content-Type"), 1);
        EXPECT_EQ(response.header("X-Content-Type-Options"), "nosniff");
        EXPECT_EQ(response.body, c.body);
        // directory() is the parent of both the web root and the outside directory, so this covers
        // paths into either.
        EXPECT_FALSE(response.body.contains(directory().toUtf8()));
    }
}

// The compiled-in archive: the same headers, and a 404 that does not echo the path.
TEST_F(WebApiServerFixture, ArchiveFilesCarryTheirTypeAndMissingOnesNameNoPath)
{
    // Has no body field: the content of the archive's files depends on the build.
    struct Case
    {
        const char* target;
        int status;
        QByteArray contentType;
    };
    const QList<Case> cases = {
        {"/", 200, "text/html; charset=utf-8"},
        {"/favicon.ico", 200, "image/x-icon"},
        {"/static/js/<b>none.js", 404, "text/plain; charset=utf-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const RawHttpResponse response = exchange(get(QString::fromLatin1(c.target)));
        EXPECT_EQ(response.statusCode, c.status);
        EXPECT_EQ(response.header("Content-Type"), c.contentType);
        EXPECT_EQ(response.header("X-Content-Type-Options"), "nosniff");
        if (c.status == 404) {
            // The exact match also proves that the markup in the requested name is not sent back.
            EXPECT_EQ(response.body, "Resource not found");
        }
    }
}

TEST_F(WebClientTest, WebClientSwitchedOffClosesFilePathsUnanswered)
{
    setWebClientEnabled(false);
    {
        RawHttpClient client;
        ASSERT_TRUE(client.connectTls(port()));
        client.send(get(QStringLiteral("/")));
        // Waiting for the close first makes the zero below final: not even a status line was sent.
        EXPECT_TRUE(client.waitForDisconnected());
        EXPECT_EQ(client.totalReceived(), 0);
    }
    // The Web API stays.
    EXPECT_EQ(exchange(get(QStringLiteral("/api/v1/status"), bearer(createSession(AdminId)))).statusCode, 200);
    // The same running server must serve files again, without a restart.
    setWebClientEnabled(true);
    const RawHttpResponse response = exchange(get(QStringLiteral("/")));
    EXPECT_EQ(response.statusCode, 200);
    EXPECT_EQ(response.body, "<p>index</p>");
}

TEST(WebClientSourcesTest, CompiledInArchiveIsTheBuiltZipStoredUncompressed)
{
    WebClientSources::registerBuiltInArchive();
    const QResource resource(WebClientSources::builtInArchivePath());
    ASSERT_TRUE(resource.isValid());
    // Checked separately because uncompressedData() below would give equal bytes for a compressed
    // resource too.
    EXPECT_EQ(resource.compressionAlgorithm(), QResource::NoCompression);
    QByteArray built;
    ASSERT_TRUE(FileUtil::readAll(BuiltZipPath, &built));
    EXPECT_EQ(resource.uncompressedData(), built);
}

TEST(WebClientSourcesTest, UnpacksOnceAndLooksNamesUpExactly)
{
    WebClientSources::registerBuiltInArchive();
    WebClientSources sources;
    const QByteArray index = sources.fileData(QStringLiteral("/index.html"));
    EXPECT_TRUE(index.contains("<html"));
    EXPECT_FALSE(sources.fileData(QStringLiteral("/favicon.ico")).isEmpty());
    // Each name misses for its own reason: letter case, an unresolved "..", no leading slash, and
    // a file that is not there. A miss gives an empty array.
    for (const char* path : {"/INDEX.HTML", "/static/../index.html", "index.html", "/static/js/none.js"})
        EXPECT_TRUE(sources.fileData(QLatin1String(path)).isEmpty()) << path;
    EXPECT_EQ(sources.fileData(QStringLiteral("/index.html")), index);
    // Seven lookups, four of them misses, share one unpacking.
    EXPECT_EQ(sources.unpackCount(), 1);
}

TEST(WebClientSourcesTest, ArchiveThatCannotBeOpenedIsTriedAgainOnTheNextLookup)
{
    test_support::TempDir dir;
    const QString path = dir.filePath(QStringLiteral("client.zip"));
    // Nothing exists at this path yet, so the first lookup fails on a missing file.
    WebClientSources sources(path, nullptr);
    {
        LogCapture log;
        EXPECT_TRUE(sources.fileData(QStringLiteral("/index.html")).isEmpty());
        EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("File does not exist")));
    }
    ASSERT_TRUE(FileUtil::writeAll(path, "not a zip archive"));
    {
        // A new capture in its own scope keeps the message of the first failure out of this check.
        LogCapture log;
        EXPECT_TRUE(sources.fileData(QStringLiteral("/index.html")).isEmpty());
        EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Cannot unpack the browser client archive")));
    }
    // Failed attempts count too: one for the missing file, one for the invalid content.
    EXPECT_EQ(sources.unpackCount(), 2);

    QByteArray built;
    ASSERT_TRUE(FileUtil::readAll(BuiltZipPath, &built));
    ASSERT_TRUE(FileUtil::writeAll(path, built));
    EXPECT_FALSE(sources.fileData(QStringLiteral("/index.html")).isEmpty());
    EXPECT_FALSE(sources.fileData(QStringLiteral("/favicon.ico")).isEmpty());
    // The third attempt succeeds and its result is kept: the favicon lookup adds nothing,
    // otherwise the count would be 4.
    EXPECT_EQ(sources.unpackCount(), 3);
}
