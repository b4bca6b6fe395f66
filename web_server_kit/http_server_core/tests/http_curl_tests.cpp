/*
 * Runs the installed curl against the plain and the TLS port and compares the status code it
 * prints, skipping where curl is missing.
 */
#include "HttpServerFixture.h"

#include <QProcess>
#include <QStandardPaths>

class HttpCurlTest : public HttpServerFixture
{
};

// A stand-in application that answers every request 501, reached by an ordinary HTTP client.
TEST_F(HttpCurlTest, CurlGetsTheStandInAnswerOverPlainAndTls)
{
    const QString curl = QStandardPaths::findExecutable("curl");
    if (curl.isEmpty())
        GTEST_SKIP() << "curl is not installed";
    m_onRequest = [](HttpRequestContext* context) { context->response()->send(HttpResponseStatusCode(501)); };
    const QStringList urls = {QString("http://127.0.0.1:%1/").arg(m_plain->port()),
                              QString("https://localhost:%1/").arg(m_tls->port())};
    for (const QString& url : urls) {
        QProcess process;
        process.start(curl, {"-k", "-s", "-o", "/dev/null", "-w", "%{http_code}", "--max-time", "10", url});
        // Waits by processing events, since the server needs them to answer. The 15 s exceed
        // curl's own 10 s limit, so curl gives up first.
        ASSERT_TRUE(test_support::waitFor([&]() { return process.state() == QProcess::NotRunning; }, 15000));
        EXPECT_EQ(process.readAllStandardOutput(), "501") << qPrintable(url);
    }
}
