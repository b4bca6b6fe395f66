#include "NetworkMessageClasses.h"
#include "ServerTestSupport.h"
#include "TestUtil.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSslSocket>
#include <gtest/gtest.h>
#include <memory>

using namespace client_server_protocol;
using server_test::AdminName;
using server_test::AdminPassword;
using server_test::ask;
using test_support::CalyteTestClient;
using test_support::processEventsFor;
using test_support::waitFor;

namespace {

// The real server, whose resident size tells what it holds: the sanitizer keeps no freed memory
// aside.
class HttpPipeliningProcessTest : public server_test::WebApiProcessTest
{
protected:
    void SetUp() override
    {
        m_server.setEnvironmentValue(QStringLiteral("ASAN_OPTIONS"),
                                     qEnvironmentVariable("ASAN_OPTIONS")
                                         + QStringLiteral(":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"));
        WebApiProcessTest::SetUp();
    }
};

// A peer that pipelines requests for a page of about 2 MB of messages and reads no answer stops
// being read once the answers made for it pass the connection's bound: the server holds a few of
// those answers, not one for each request it could have read.
TEST_F(HttpPipeliningProcessTest, PeerThatReadsNoAnswerStopsBeingReadWhileTheServerHoldsLittle)
{
    ASSERT_GT(webLogin(AdminName, AdminPassword), 0);
    const QByteArray cookie = sessionCookieOf(AdminName);
    ASSERT_FALSE(cookie.isEmpty());
    std::unique_ptr<CalyteTestClient> admin = nativeLogin(AdminName, AdminPassword);
    ASSERT_TRUE(admin->isConnected());
    const auto room =
        ask<CreatePublicRoomResponse>(admin.get(), CreatePublicRoomRequest(Request::nextRequestId(), QStringLiteral("paged")));
    ASSERT_TRUE(room != nullptr && !room->error().hasError());
    const qint64 roomId = room->createdRoomId();
    for (int i = 0; i < 100; ++i) {
        const auto created = ask<CreateTextMessageResponse>(
            admin.get(), CreateTextMessageRequest(Request::nextRequestId(), roomId, 0, TextMessageType::Regular,
                                                  TextMarkupType::TextPlain, QString(20000, QLatin1Char('p')),
                                                  QByteArray()));
        ASSERT_TRUE(created != nullptr && !created->error().hasError());
    }
    const QByteArray request = "GET /api/v1/rooms/" + QByteArray::number(roomId)
                               + "/messages?limit=100 HTTP/1.1\r\nHost: localhost\r\nConnection: keep-alive\r\nCookie: "
                               + cookie + "\r\n\r\n";

    QSslSocket socket;
    socket.setPeerVerifyMode(QSslSocket::VerifyNone);
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), m_port);
    ASSERT_TRUE(socket.waitForEncrypted(10000));
    // One answer read whole first: the server has made such a page once before it is measured.
    socket.write(request);
    QByteArray first;
    const auto isWhole = [&first] {
        const qsizetype headEnd = first.indexOf("\r\n\r\n");
        const QRegularExpressionMatch length =
            QRegularExpression(QStringLiteral("\r\nContent-Length: (\\d+)\r\n"), QRegularExpression::CaseInsensitiveOption)
                .match(QString::fromLatin1(first.left(qMax<qsizetype>(headEnd + 2, 0))));
        return headEnd >= 0 && length.hasMatch() && first.size() >= headEnd + 4 + length.captured(1).toLongLong();
    };
    ASSERT_TRUE(waitFor(
        [&] {
            first += socket.readAll();
            return isWhole();
        },
        30000));
    ASSERT_TRUE(first.startsWith("HTTP/1.1 200 ")) << first.left(200).constData();
    ASSERT_GT(first.size(), 2000000);
    // Takes a few KiB of the answers, then leaves them in the system's buffers.
    socket.setReadBufferSize(4096);
    const qint64 before = server_test::residentBytes(m_server.pid());
    ASSERT_GT(before, 0);
    qint64 peak = before;
    QByteArray batch;
    for (int i = 0; i < 100; ++i)
        batch += request;
    const auto unsent = [&socket] { return socket.bytesToWrite() + socket.encryptedBytesToWrite(); };
    qint64 written = 0;
    bool stopped = false;
    // Far more requests than the system's buffers and the server's read bound hold.
    while (!stopped && written < 64 * 1048576 && socket.state() == QAbstractSocket::ConnectedState) {
        socket.write(batch);
        written += batch.size();
        stopped = !waitFor([&] { return unsent() == 0; }, 3000);
        peak = qMax(peak, server_test::residentBytes(m_server.pid()));
    }
    EXPECT_TRUE(stopped) << "written: " << written;
    processEventsFor(500);
    peak = qMax(peak, server_test::residentBytes(m_server.pid()));
    EXPECT_GT(unsent(), 0);
    // Sixteen answers waiting would hold over 32 MB.
    EXPECT_LT(peak - before, 16 * 1048576);
    socket.abort();
}

}  // namespace
