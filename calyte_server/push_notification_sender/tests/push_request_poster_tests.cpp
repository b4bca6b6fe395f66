/*
 * Posts JSON bodies through the shared request poster to a local HTTPS peer, and checks both what
 * the peer received and what was logged. Success has to be silent, an error answer gives one
 * warning, and a certificate that is not trusted gives the TLS errors followed by the failure.
 * Each test posts, waits until the poster has no replies left, and only then reads the log. The
 * teardown searches the same log for the bearer token and the device token.
 */
#include "HttpsPeer.h"
#include "LogCapture.h"
#include "PushRequestPoster.h"
#include "PushTestSupport.h"
#include "TestUtil.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <gtest/gtest.h>

using push_notification_sender_impl::PushRequestPoster;
using test_support::HttpsPeer;
using test_support::HttpsPeerAnswer;
using test_support::LogCapture;

namespace {

const QByteArray kBearerToken = "eyJhbGciOiJFUzI1NiJ9.bearer-token-of-the-test";
const QString kDeviceToken = QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08");
const QJsonObject kBody{{"aps", QJsonObject{{"alert", QJsonObject{{"title", "Calyte"}, {"body", "New message"}}},
                                            {"mutable-content", 1}}},
                        {"type", "2"},
                        {"calyte.message", "AAAA"}};

class PushRequestPosterTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_peer.listen()); }

    void TearDown() override
    {
        // Runs after each test, so error paths are covered as well as the successful one. The
        // bearer token is searched for as text, in hex and in Base64, the device token only as
        // text.
        push_test_support::expectNoSecretsLogged(m_log, push_test_support::secretForms(kBearerToken)
                                                            + QStringList{kDeviceToken});
    }

    static QNetworkRequest apnsRequest(const HttpsPeer& peer)
    {
        // The device token is part of the address, which is how it can get into an error text that
        // quotes the address.
        QNetworkRequest request(peer.url(PushRequestPoster::apnsDevicePath() + kDeviceToken));
        // Lets Qt negotiate HTTP/2 with the peer; the first test then expects "h2" as the
        // protocol.
        request.setAttribute(QNetworkRequest::Http2AllowedAttribute, true);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        request.setRawHeader("authorization", "bearer " + kBearerToken);
        return request;
    }

    // Posts and waits until every reply of the poster has been handled and deleted.
    static void postAndWait(const QNetworkRequest& request)
    {
        // The poster is shared by the whole process, and its replies are its children until they
        // are deleted. Having none left therefore means that the handler, with its logging, has
        // run. After 10 seconds the wait fails the test.
        PushRequestPoster* poster = PushRequestPoster::global();
        poster->post(request, kBody);
        EXPECT_TRUE(test_support::waitFor([poster]() { return poster->findChildren<QNetworkReply*>().isEmpty(); },
                                          10000));
    }

    LogCapture m_log;
    HttpsPeer m_peer;
};

}  // namespace

TEST_F(PushRequestPosterTest, PostsIndentedJsonOverHttp2OnOneConnectionAndLogsNothing)
{
    m_peer.setAnswer({200, QByteArray(), "application/json", 0});
    postAndWait(apnsRequest(m_peer));
    postAndWait(apnsRequest(m_peer));

    ASSERT_EQ(m_peer.requests().size(), 2);
    for (const auto& request : m_peer.requests()) {
        EXPECT_EQ(request.protocol, "h2");
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.path, "/3/device/" + kDeviceToken.toLatin1());
        EXPECT_EQ(request.header("authorization"), "bearer " + kBearerToken);
        EXPECT_EQ(request.body, QJsonDocument(kBody).toJson(QJsonDocument::Indented));
        // The nested key stands on its own line behind four blanks, which shows the indented form
        // without relying on the same Qt call as the line above.
        EXPECT_TRUE(request.body.contains("\n    \"aps\": {"));
    }
    // Two posts over one encrypted connection: the second reuses the first one's, which needs the
    // poster to keep its network manager between posts.
    EXPECT_EQ(m_peer.encryptedConnections(), 1);
    EXPECT_EQ(m_log.count(), 0) << m_log.messages().join('\n').toStdString();
}

TEST_F(PushRequestPosterTest, ErrorReplyGivesOneWarningWithTheBodyAndTheDeviceTokenBySize)
{
    const QByteArray answer = R"({"reason":"BadDeviceToken"})";
    m_peer.setAnswer({400, answer, "application/json", 0});
    postAndWait(apnsRequest(m_peer));

    ASSERT_EQ(m_peer.requests().size(), 1);
    const QStringList lines = m_log.messages();
    ASSERT_EQ(lines.size(), 1) << lines.join('\n').toStdString();
    // Asking for warnings alone gives the same list as asking for all messages, so the single line
    // is a warning.
    EXPECT_EQ(m_log.messages(QtWarningMsg), lines);
    const QString& line = lines.first();
    EXPECT_TRUE(line.startsWith("Cannot send push notification: \"")) << line.toStdString();
    // Qt's error text quotes the address; its device token is shown by its size.
    const QString address = QStringLiteral("https://localhost:%1/3/device/<deviceToken.size()=64>").arg(m_peer.port());
    EXPECT_TRUE(line.contains(" " + address + " ")) << line.toStdString();
    // The answer's body is logged in quoted form, so its own quotation marks appear with
    // backslashes.
    EXPECT_TRUE(line.endsWith(R"(" ; "{\"reason\":\"BadDeviceToken\"}")")) << line.toStdString();
}

TEST_F(PushRequestPosterTest, UntrustedCertificateLogsTheTlsErrorsThenTheFailure)
{
    HttpsPeer untrusted(test_support::TestCertificates::untrusted());
    ASSERT_TRUE(untrusted.listen());
    postAndWait(apnsRequest(untrusted));

    // The handshake fails before any HTTP is sent, so neither the body nor the bearer token
    // reaches this peer.
    EXPECT_TRUE(untrusted.requests().isEmpty());
    // Entries keep the type beside the text, which is needed to check that the critical TLS line
    // comes before the warning about the failed post.
    const auto entries = m_log.entries();
    ASSERT_EQ(entries.size(), 2) << m_log.messages().join('\n').toStdString();
    EXPECT_EQ(entries.at(0).type, QtCriticalMsg);
    EXPECT_EQ(entries.at(0).message, "{QSslError[error=SelfSignedCertificateInChain, errorString=The root certificate "
                                     "of the certificate chain is self-signed, and untrusted]}");
    EXPECT_EQ(entries.at(1).type, QtWarningMsg);
    EXPECT_TRUE(entries.at(1).message.startsWith("Cannot send push notification: \"SSL handshake failed"))
        << entries.at(1).message.toStdString();
}
