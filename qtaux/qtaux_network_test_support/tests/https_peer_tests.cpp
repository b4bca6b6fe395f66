/*
 * Checks the HTTPS test peer against Qt's own network client over real connections. Each test
 * starts its own peer, sends requests to it, mostly through fetch(), and then compares what the
 * client received with what the peer recorded. No test sets a TLS configuration on its request, so
 * whether a handshake succeeds depends on the CA certificates in the process's default one.
 */
#include "HttpsPeer.h"
#include "TestCertificates.h"
#include "TestUtil.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>
#include <memory>

using test_support::HttpsPeer;
using test_support::HttpsPeerAnswer;
using test_support::HttpsPeerRequest;
using test_support::TestCertificates;

namespace {

// Holds copies of what the reply said, as the reply and its manager are gone when fetch() returns.
struct Result
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
    int status = 0;
    QByteArray body;
    bool isHttp2 = false;
};

// Posts (or gets, without a body) through the default TLS configuration and waits for the reply.
Result fetch(const QUrl& url, bool allowHttp2, const QByteArray& body = QByteArray())
{
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    // Set in both cases, so that false keeps the client on HTTP/1.1 whatever Qt's default is.
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, allowHttp2);
    request.setRawHeader("X-Probe", "yes");
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/plain"));
    // Tests for null, not empty: an empty but non-null body is still posted. The reply is declared
    // after the manager and so destroyed before it.
    std::unique_ptr<QNetworkReply> reply(body.isNull() ? manager.get(request) : manager.post(request, body));
    // An EXPECT, since ASSERT needs a function returning void; after a time-out the fields below
    // come from an unfinished reply.
    EXPECT_TRUE(test_support::waitFor([&]() { return reply->isFinished(); }, 10000));
    Result result;
    result.error = reply->error();
    result.errorText = reply->errorString();
    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    result.body = reply->readAll();
    result.isHttp2 = reply->attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
    return result;
}

}  // namespace

TEST(HttpsPeerTest, RecordsRequestsAndAnswersOverBothProtocols)
{
    for (const bool http2 : {false, true}) {
        SCOPED_TRACE(http2 ? "h2" : "http/1.1");
        // A new peer for each protocol, so the counts below are 1 in both passes.
        HttpsPeer peer;
        ASSERT_TRUE(peer.listen());
        peer.setAnswer({201, "{\"ok\":true}", "application/json", 0});
        // The escaped colon shows that the peer records the query undecoded, and apart from the
        // path.
        const Result result = fetch(peer.url("/a/b?x=1&y=%3A"), http2, "k=v&w=1");
        EXPECT_EQ(result.error, QNetworkReply::NoError) << result.errorText.toStdString();
        EXPECT_EQ(result.isHttp2, http2);
        EXPECT_EQ(result.status, 201);
        EXPECT_EQ(result.body, "{\"ok\":true}");

        ASSERT_EQ(peer.requests().size(), 1);
        const HttpsPeerRequest& request = peer.requests().first();
        EXPECT_EQ(request.protocol, http2 ? "h2" : "http/1.1");
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/a/b");
        EXPECT_EQ(request.query, "x=1&y=%3A");
        // Looked up in two spellings because header names ignore case, and HTTP/2 sends them in
        // lower case.
        EXPECT_EQ(request.header("x-probe"), "yes");
        EXPECT_EQ(request.header("X-Probe"), "yes");
        EXPECT_EQ(request.body, "k=v&w=1");
        EXPECT_EQ(peer.answersDue(), 1);
        EXPECT_EQ(peer.encryptedConnections(), 1);
    }
}

// One responder serves both protocols: the slow request goes over HTTP/2 and the other over
// HTTP/1.1.
TEST(HttpsPeerTest, ResponderChoosesPerRequestAndDelays)
{
    HttpsPeer peer;
    ASSERT_TRUE(peer.listen());
    peer.setResponder([](const HttpsPeerRequest& request) {
        return request.path == "/slow" ? HttpsPeerAnswer{200, "late", "text/plain", 300}
                                       : HttpsPeerAnswer{404, "none", "text/plain", 0};
    });
    QElapsedTimer clock;
    clock.start();
    const Result slow = fetch(peer.url("/slow"), true);
    // The bound is 20 ms below the 300 ms delay, which leaves room for a timer that fires a little
    // early.
    EXPECT_GE(clock.elapsed(), 280);
    EXPECT_EQ(slow.body, "late");
    const Result missing = fetch(peer.url("/other"), false);
    EXPECT_EQ(missing.status, 404);
    // Qt reports status 404 as this error, although the exchange itself succeeded.
    EXPECT_EQ(missing.error, QNetworkReply::ContentNotFoundError);
    EXPECT_EQ(peer.requests().size(), 2);
    // fetch() had no body to send, so it used GET.
    EXPECT_EQ(peer.requests().at(0).method, "GET");
    EXPECT_TRUE(peer.requests().at(0).body.isEmpty());
}

TEST(HttpsPeerTest, AnswerNeverSentUntilTheClientGivesUp)
{
    HttpsPeer peer;
    ASSERT_TRUE(peer.listen());
    peer.setAnswer({200, "never", "text/plain", -1});
    QNetworkAccessManager manager;
    QNetworkRequest request(peer.url("/"));
    // The client aborts after 300 ms without progress, which Qt reports as OperationCanceledError;
    // the 10 seconds below only bound a hang.
    request.setTransferTimeout(300);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    ASSERT_TRUE(test_support::waitFor([&]() { return reply->isFinished(); }, 10000));
    EXPECT_EQ(reply->error(), QNetworkReply::OperationCanceledError);
    EXPECT_EQ(peer.requests().size(), 1);
    // The request was recorded but its answer never came due, unlike the first test, where this
    // count is 1.
    EXPECT_EQ(peer.answersDue(), 0);
}

TEST(HttpsPeerTest, CertificatesOtherThanTheTrustedLocalhostOneFailTheHandshake)
{
    struct Case
    {
        const char* name;
        // A reference is enough, as both chains live in the static certificate store until the
        // process ends.
        const SslCertificateChain& chain;
    };
    for (const Case& c : {Case{"untrusted", TestCertificates::untrusted()},
                          Case{"other host", TestCertificates::otherHost()}}) {
        SCOPED_TRACE(c.name);
        HttpsPeer peer(c.chain);
        ASSERT_TRUE(peer.listen());
        // Carries a body, so that the empty request list below also shows that no content reached
        // the peer.
        const Result result = fetch(peer.url("/"), true, "secret");
        EXPECT_EQ(result.error, QNetworkReply::SslHandshakeFailedError);
        // The client may finish before the peer has seen the failure, so this waits instead of
        // checking once.
        EXPECT_TRUE(test_support::waitFor([&]() { return peer.handshakeFailures() == 1; }));
        EXPECT_EQ(peer.encryptedConnections(), 0);
        EXPECT_TRUE(peer.requests().isEmpty());
    }
}

TEST(HttpsPeerTest, OtherHostCertificateNamesOnlyThatHost)
{
    const QSslCertificate leaf = TestCertificates::otherHost().leafCertificate();
    // Compares the whole list of DNS entries, so an additional name would fail the test too.
    EXPECT_EQ(leaf.subjectAlternativeNames().values(QSsl::DnsEntry), QStringList{TestCertificates::otherHostName()});
    // Compares names only; the signature is not verified here.
    EXPECT_EQ(leaf.issuerInfo(QSslCertificate::CommonName), TestCertificates::caCertificate().subjectInfo(QSslCertificate::CommonName));
}
