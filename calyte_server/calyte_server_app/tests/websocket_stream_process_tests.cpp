#include "NetworkMessageClasses.h"
#include "ServerTestSupport.h"
#include "WebSocketStreamClient.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSemaphore>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <functional>
#include <memory>

using namespace client_server_protocol;
using server_test::AdminName;
using server_test::AdminPassword;
using server_test::ask;
using server_test::jsonOf;
using test_support::CalyteTestClient;
using test_support::WebSocketStreamClient;
using test_support::waitFor;

namespace {

const QString MemberName = QStringLiteral("member");
const QString MemberPassword = QStringLiteral("Member-pass-phrase-8");
const QString OutsiderName = QStringLiteral("outsider");
const QString OutsiderPassword = QStringLiteral("Outsider-pass-phrase-9");
// The server process runs under the sanitizers.
const int EventTimeoutMs = 15000;

QJsonObject dataOf(const QJsonObject& event)
{
    return event.value(QLatin1String("data")).toObject();
}

QJsonObject firstMessageOf(const QJsonObject& event)
{
    return dataOf(event).value(QLatin1String("messages")).toArray().at(0).toObject();
}

qint64 idOf(const QJsonObject& object, const char* key)
{
    return object.value(QLatin1String(key)).toInteger(-1);
}

// The real server; the administrator acts over the native protocol and through curl, a member
// of the administrator's room and an outsider watch it by the event streams of their Web API
// logins.
class WebSocketStreamProcessTest : public server_test::WebApiProcessTest
{
protected:
    void SetUp() override
    {
        WebApiProcessTest::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_GT(webLogin(AdminName, AdminPassword), 0);
        const qint64 memberId = createUser(MemberName, MemberPassword);
        const qint64 outsiderId = createUser(OutsiderName, OutsiderPassword);
        m_roomId = createPrivateRoom(memberId);
        m_outsiderRoomId = createPrivateRoom(outsiderId);
        ASSERT_GT(m_roomId, 0);
        ASSERT_GT(m_outsiderRoomId, 0);

        m_admin = nativeLogin(AdminName, AdminPassword);
        ASSERT_TRUE(m_admin->isConnected());
        ASSERT_EQ(webLogin(MemberName, MemberPassword), memberId);
        ASSERT_EQ(webLogin(OutsiderName, OutsiderPassword), outsiderId);
        m_member = openStream(MemberName);
        m_outsider = openStream(OutsiderName);
        ASSERT_NE(m_member, nullptr);
        ASSERT_NE(m_outsider, nullptr);
    }

    qint64 createUser(const QString& userName, const QString& password)
    {
        const QByteArray answer = send(AdminName, QStringLiteral("POST"), QStringLiteral("/api/v1/users"),
                                       "{\"userName\": \"" + userName.toUtf8() + "\", \"password\": \""
                                           + password.toUtf8() + "\"}");
        const qint64 userId = idOf(jsonOf(answer).value(QLatin1String("createdUser")).toObject(), "userId");
        EXPECT_GT(userId, 0) << answer.constData();
        return userId;
    }

    // The private room of the administrator and the user.
    qint64 createPrivateRoom(qint64 userId)
    {
        const QByteArray answer = send(AdminName, QStringLiteral("POST"), QStringLiteral("/api/v1/rooms"),
                                       "{\"roomType\": 0, \"userId\": " + QByteArray::number(userId) + "}");
        const qint64 roomId = idOf(jsonOf(answer), "roomId");
        EXPECT_GT(roomId, 0) << answer.constData();
        return roomId;
    }

    // The stream of the user's Web API session, open.
    std::unique_ptr<WebSocketStreamClient> openStream(const QString& userName)
    {
        const QByteArray cookie = sessionCookieOf(userName);
        EXPECT_FALSE(cookie.isEmpty()) << userName.toStdString();
        auto stream = std::make_unique<WebSocketStreamClient>();
        stream->open(m_port, cookie);
        if (!stream->waitForOpen(EventTimeoutMs) || stream->socket().state() != QAbstractSocket::ConnectedState)
            return nullptr;
        return stream;
    }

    // A text message of the administrator over the native protocol; its id.
    qint64 createTextMessage(qint64 roomId, qint64 parentId, const QString& text)
    {
        const auto created = ask<CreateTextMessageResponse>(
            m_admin.get(), CreateTextMessageRequest(Request::nextRequestId(), roomId, parentId,
                                                    TextMessageType::Regular, TextMarkupType::TextPlain, text,
                                                    QByteArray()));
        EXPECT_TRUE(created != nullptr && !created->error().hasError()) << text.toStdString();
        return created == nullptr ? -1 : created->createdTextMessageId();
    }

    // Uploads the file to the message over the native protocol in one chunk.
    void upload(qint64 textMessageId, const QByteArray& file)
    {
        const auto attachment = ask<CreateAttachmentResponse>(
            m_admin.get(),
            CreateAttachmentRequest(Request::nextRequestId(), m_roomId, textMessageId, QStringLiteral("a.txt"),
                                    file.size()));
        ASSERT_TRUE(attachment != nullptr && !attachment->attachment().isNull());
        const qint64 attachmentId = attachment->attachment().attachmentId();
        const auto checksum = ask<SetAttachmentFileChecksumResponse>(
            m_admin.get(), SetAttachmentFileChecksumRequest(Request::nextRequestId(), attachmentId,
                                                            QCryptographicHash::hash(file, QCryptographicHash::Sha1)));
        ASSERT_TRUE(checksum != nullptr && !checksum->error().hasError());
        const auto appended = ask<AppendAttachmentChunkResponse>(
            m_admin.get(), AppendAttachmentChunkRequest(Request::nextRequestId(), attachmentId, 0, file));
        ASSERT_NE(appended, nullptr);
        ASSERT_EQ(appended->error().value(), AppendAttachmentChunkError::NoError);
    }

    qint64 m_roomId = -1;
    qint64 m_outsiderRoomId = -1;
    std::unique_ptr<CalyteTestClient> m_admin;
    std::unique_ptr<WebSocketStreamClient> m_member;
    std::unique_ptr<WebSocketStreamClient> m_outsider;
};

// What other connections change in a room reaches its member's stream as the events of the
// change, in order; the outsider's stream gets nothing of it.
TEST_F(WebSocketStreamProcessTest, ChangesByNativeAndWebApiConnectionsReachOnlyTheMembersStream)
{
    qint64 topId = -1;
    qint64 replyId = -1;
    qint64 byCurlId = -1;
    struct Case
    {
        const char* name;
        std::function<void()> change;
        QStringList types;
        // Checks the events of the change.
        std::function<void(const QList<QJsonObject>&)> check;
    };
    const QList<Case> cases = {
        {"native text message",
         [&] { topId = createTextMessage(m_roomId, 0, QStringLiteral("top")); },
         {"TextMessagesCreated", "RoomUpdated"},
         [&](const QList<QJsonObject>& events) {
             EXPECT_EQ(idOf(firstMessageOf(events.at(0)), "messageId"), topId);
             EXPECT_EQ(firstMessageOf(events.at(0)).value(QLatin1String("text")).toString(), QStringLiteral("top"));
             const QJsonObject room = dataOf(events.at(1)).value(QLatin1String("room")).toObject();
             EXPECT_EQ(idOf(room, "roomId"), m_roomId);
             EXPECT_EQ(idOf(room.value(QLatin1String("lastMessage")).toObject(), "messageId"), topId);
         }},
        {"native reply",
         [&] { replyId = createTextMessage(m_roomId, topId, QStringLiteral("reply")); },
         {"TextMessagesCreated", "TextMessagesUpdated", "RoomUpdated"},
         [&](const QList<QJsonObject>& events) {
             EXPECT_EQ(idOf(firstMessageOf(events.at(0)), "messageId"), replyId);
             const QJsonObject parent = firstMessageOf(events.at(1));
             EXPECT_EQ(idOf(parent, "messageId"), topId);
             EXPECT_EQ(parent.value(QLatin1String("commentCount")).toInt(), 1);
         }},
        // Creating the attachment marks the message unread for the others; of the upload's states
        // only the last one, ready, is told.
        {"native upload reaching its ready state",
         [&] { upload(topId, "attached file"); },
         {"TextMessagesUpdated", "RoomUpdated", "TextMessagesUpdated"},
         [&](const QList<QJsonObject>& events) {
             const auto attachmentsOf = [](const QJsonObject& event) {
                 return firstMessageOf(event).value(QLatin1String("attachments")).toArray();
             };
             EXPECT_EQ(idOf(firstMessageOf(events.at(0)), "messageId"), topId);
             EXPECT_TRUE(attachmentsOf(events.at(0)).isEmpty());
             EXPECT_EQ(idOf(firstMessageOf(events.at(2)), "messageId"), topId);
             const QJsonArray attachments = attachmentsOf(events.at(2));
             ASSERT_EQ(attachments.size(), 1);
             EXPECT_EQ(attachments.at(0).toObject().value(QLatin1String("attachmentState")).toString(),
                       AttachmentState::fromInt(AttachmentState::ReadyForDownloadFromServerToClient).name());
         }},
        {"text message posted by curl",
         [&] {
             const QByteArray answer = send(AdminName, QStringLiteral("POST"),
                                            QStringLiteral("/api/v1/rooms/%1/messages").arg(m_roomId),
                                            "{\"content\": \"by curl\"}");
             EXPECT_EQ(jsonOf(answer).value(QLatin1String("httpStatusCode")).toInt(), 200) << answer.constData();
         },
         {"TextMessagesCreated", "RoomUpdated"},
         [&](const QList<QJsonObject>& events) {
             const QJsonObject message = firstMessageOf(events.at(0));
             EXPECT_EQ(message.value(QLatin1String("text")).toString(), QStringLiteral("by curl"));
             byCurlId = idOf(message, "messageId");
         }},
        {"native deletion of a top-level message",
         [&] {
             const auto deleted =
                 ask<DeleteTextMessageResponse>(m_admin.get(),
                                                DeleteTextMessageRequest(Request::nextRequestId(), byCurlId));
             EXPECT_TRUE(deleted != nullptr && !deleted->error().hasError());
         },
         {"TextMessageDeleted", "RoomUpdated"},
         [&](const QList<QJsonObject>& events) {
             EXPECT_EQ(dataOf(events.at(0)),
                       QJsonObject({{"roomId", m_roomId}, {"messageId", byCurlId}, {"parentMessageId", 0}}));
         }},
        {"native deletion of the room",
         [&] {
             const auto deleted =
                 ask<DeleteRoomResponse>(m_admin.get(), DeleteRoomRequest(Request::nextRequestId(), m_roomId));
             EXPECT_TRUE(deleted != nullptr && !deleted->error().hasError());
         },
         {"RoomDeleted"},
         [&](const QList<QJsonObject>& events) {
             EXPECT_EQ(dataOf(events.at(0)), QJsonObject({{"roomId", m_roomId}}));
         }},
    };
    qsizetype expectedTexts = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expectedTexts += c.types.size();
        const qsizetype before = m_member->texts().size();
        c.change();
        ASSERT_TRUE(m_member->waitForTexts(before + c.types.size(), EventTimeoutMs))
            << m_member->types(before).join(", ").toStdString();
        ASSERT_EQ(m_member->types(before), c.types);
        c.check(m_member->events(before));
    }

    // A message in the outsider's own room comes after anything the changes sent it, and after
    // anything more they sent the member.
    createTextMessage(m_outsiderRoomId, 0, QStringLiteral("marker"));
    ASSERT_TRUE(m_outsider->waitForTexts(2, EventTimeoutMs));
    EXPECT_EQ(m_member->texts().size(), expectedTexts) << m_member->types().join(", ").toStdString();
    EXPECT_EQ(m_outsider->types(), QStringList({"TextMessagesCreated", "RoomUpdated"}));
    EXPECT_EQ(firstMessageOf(m_outsider->events().at(0)).value(QLatin1String("text")).toString(),
              QStringLiteral("marker"));
    server_test::stop(m_server);
    // Making the events asks the engine nothing it complains of.
    EXPECT_FALSE(m_server.output().contains(QStringLiteral(" CRITICAL "))) << m_server.output().toStdString();
}

// A browser's stream on a thread of its own that reads nothing once open, until it is told to
// read to the end.
class SilentViewer : public QThread
{
public:
    SilentViewer(quint16 port, const QByteArray& cookieHeader)
        : m_port(port)
        , m_cookieHeader(cookieHeader)
    {
    }
    ~SilentViewer() override
    {
        m_release.release();
        wait();
    }
    bool waitForOpen() { return waitFor([this] { return m_opened.tryAcquire(); }, EventTimeoutMs) && m_isOpen; }
    // Reads what waits until the server ends the stream: its close code, -1 when it did not end in time.
    int readToTheClose()
    {
        m_release.release();
        return waitFor([this] { return isFinished(); }, 60000) ? m_closeCode.load() : -1;
    }

protected:
    void run() override
    {
        WebSocketStreamClient stream;
        stream.open(m_port, m_cookieHeader);
        m_isOpen = stream.waitForOpen(EventTimeoutMs) && stream.socket().state() == QAbstractSocket::ConnectedState;
        m_opened.release();
        m_release.acquire();
        if (m_isOpen && stream.waitForClose(50000))
            m_closeCode = stream.closeCode();
    }

private:
    const quint16 m_port;
    const QByteArray m_cookieHeader;
    QSemaphore m_opened;
    QSemaphore m_release;
    std::atomic<bool> m_isOpen{false};
    std::atomic<int> m_closeCode{-1};
};

// The server's resident size tells what it holds: the sanitizer keeps no freed memory aside.
class UnreadStreamProcessTest : public WebSocketStreamProcessTest
{
protected:
    void SetUp() override
    {
        m_server.setEnvironmentValue(QStringLiteral("ASAN_OPTIONS"),
                                     qEnvironmentVariable("ASAN_OPTIONS")
                                         + QStringLiteral(":quarantine_size_mb=0:thread_local_quarantine_size_kb=0"));
        WebSocketStreamProcessTest::SetUp();
    }
};

// A member's browser that reads nothing while a message of its room is edited over and over is
// closed with 1001 (going away) once its events pass the stream's bound, and the server holds
// about that bound meanwhile; the member's reading stream keeps up and stays open.
TEST_F(UnreadStreamProcessTest, ViewerThatReadsNothingIsClosedGoingAwayWhileTheServerHoldsLittle)
{
    SilentViewer silent(m_port, sessionCookieOf(MemberName));
    silent.start();
    ASSERT_TRUE(silent.waitForOpen());
    const qint64 messageId = createTextMessage(m_roomId, 0, QStringLiteral("edited"));
    ASSERT_TRUE(m_member->waitForTexts(2, EventTimeoutMs));
    const qint64 before = server_test::residentBytes(m_server.pid());
    ASSERT_GT(before, 0);
    qint64 peak = before;
    // Enough edits to pass the system's socket buffers, tens of MiB, and the 40 MiB a stream could
    // once hold unsent.
    const QString closing = QStringLiteral("WebSocket client does not read its events, closing the stream");
    int edits = 0;
    for (; edits < 800 && !m_server.output().contains(closing); ++edits) {
        const qsizetype texts = m_member->texts().size();
        const auto updated = ask<UpdateTextMessageResponse>(
            m_admin.get(), UpdateTextMessageRequest(Request::nextRequestId(), messageId, TextMessageType::Regular,
                                                    TextMarkupType::TextPlain,
                                                    QString(60000, QLatin1Char(char('a' + edits % 26))), QByteArray()));
        ASSERT_TRUE(updated != nullptr && !updated->error().hasError());
        ASSERT_TRUE(m_member->waitForTexts(texts + 1, EventTimeoutMs));
        peak = qMax(peak, server_test::residentBytes(m_server.pid()));
    }
    ASSERT_LT(edits, 800);
    EXPECT_EQ(silent.readToTheClose(), 1001);
    EXPECT_LT(peak - before, 32 * 1048576) << "edits: " << edits;
    const qsizetype texts = m_member->texts().size();
    createTextMessage(m_roomId, 0, QStringLiteral("after"));
    EXPECT_TRUE(m_member->waitForTexts(texts + 2, EventTimeoutMs));
    EXPECT_EQ(m_member->socket().state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(m_server.outputCount(closing), 1);
}

}  // namespace
