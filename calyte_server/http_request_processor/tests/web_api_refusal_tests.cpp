/*
 * Sends requests that must be refused and checks that each gets the right status, a reason in
 * plain words, and no effect on the stored data. SetUp builds a small world in the engines and
 * opens a session for every user in it; the first test then runs a table of cases through send.
 * The cases share that one world, which works because none of them may change it, and the engines
 * are read at the end to prove this. The second test looks at the same kind of refusal from the
 * side of the server's log.
 */
#include "AttachmentEngine.h"
#include "AttachmentFileStorage.h"
#include "LogCapture.h"
#include "RoomEngine.h"
#include "TextMessageEngine.h"
#include "UserEngine.h"
#include "UserToRoomRelationEngine.h"
#include "WebApiServerFixture.h"

#include <QRegularExpression>

using namespace client_server_protocol;
using test_support::RawHttpResponse;

namespace {

// Users admin (1), alice (2), bob (3) and carol (4, in no room); room 10 of alice and bob with
// alice's message and its attachment 20.
class WebApiRefusalTest : public WebApiServerFixture
{
protected:
    // The table writes these ids out in its paths and texts, as in "user 4 is not a member of room
    // 10.", so they have to be changed together. Id 999 is left free there to stand for something
    // that does not exist.
    static constexpr qint64 BobId = 3;
    static constexpr qint64 CarolId = 4;
    static constexpr qint64 Room = 10;
    static constexpr qint64 AttachmentId = 20;

    void SetUp() override
    {
        // A failed assertion inside the base SetUp returns from that function only, so it has to
        // be asked for here before the engines are used.
        WebApiServerFixture::SetUp();
        if (HasFatalFailure())
            return;
        AttachmentFileStorage::instance(m_server.get());
        for (const auto& [id, name] : {std::pair<qint64, QString>{BobId, "bob"}, {CarolId, "carol"}}) {
            engine()->userEngine()->createUser(User(id, name, User::passwordHash(QStringLiteral("pw-") + name),
                                                    UserStatus::Active, false, UserProperties(), 1, 1));
        }
        using engine_test::testRelation;
        engine()->roomEngine()->createRoom(engine_test::testRoom(Room),
                                           UserToRoomRelationSet({testRelation(AliceId, Room), testRelation(BobId, Room)}));
        // The id is chosen by the engine and needed at once, since the attachment is tied to this
        // message.
        m_message = engine()->textMessageEngine()->createTextMessage(
            AliceId, Room, 0, TextMessageType::Regular, TextMarkupType::TextPlain, QStringLiteral("hello"),
            TextMessageProperties());
        engine()->attachmentEngine()->createAttachment(
            Attachment(AttachmentId, m_message, Room, AttachmentState::ReadyForDownloadFromServerToClient,
                       QStringLiteral("a.txt"), 1, QByteArray(), AttachmentProperties(), 1, 1),
            true);
        ASSERT_TRUE(AttachmentFileStorage::instance(m_server.get())->setAttachment(AttachmentId, "a"));
        // Opened last, when all four users exist. send takes its session from this map and does
        // not create one, so a user missing here would send an empty session.
        for (const qint64 userId : {AdminId, AliceId, BobId, CarolId})
            m_sessions.insert(userId, createSession(userId));
    }

    // Builds the whole request by hand and chooses the content type by looking at the body: one
    // that starts with "--b52" is sent as multipart, any other as JSON, and an empty one without a
    // type. Content-Length is sent in each case, as 0 for an empty body.
    RawHttpResponse send(qint64 userId, const QByteArray& method, const QByteArray& path, const QByteArray& body)
    {
        QByteArray request = method + " " + path + " HTTP/1.1\r\nHost: localhost\r\n" + bearer(m_sessions.value(userId));
        // The prefix and the boundary in the header have to match the form written out in the
        // test; with another boundary there, the body would go out as JSON.
        if (body.startsWith("--b52")) {
            request += "Content-Type: multipart/form-data; boundary=b52\r\n";
        } else if (!body.isEmpty()) {
            request += "Content-Type: application/json\r\n";
        }
        return exchange(request + "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body,
                        BasicTimeoutMs);
    }

    qint64 m_message = 0;
    // Session by user id, complete once SetUp has ended.
    QMap<qint64, QByteArray> m_sessions;
};

// Internal names a client has no use for.
const QRegularExpression InternalName(
    QStringLiteral("RequestHandler|Request\\b|Response\\b|TextMessage|UserToRoomRelation|NetworkMessage|"
                   "PermissionManager|::"));

// Each refusal by its cause: a right the requester lacks (403: carol is in no room, bob owns
// nothing, alice is no administrator) or an id that names nothing (404), whether the permission
// table or the native handler finds it missing.
TEST_F(WebApiRefusalTest, RefusalsAreForbiddenOrNotFoundWithAReasonInPlainWords)
{
    const QByteArray m = QByteArray::number(m_message);
    // A form with one file part: the opening boundary, the part's header, an empty line, the
    // single byte "b" and the closing boundary with its two extra dashes.
    const QByteArray file = "--b52\r\nContent-Disposition: form-data; name=\"p0\"; filename=\"b.txt\"\r\n\r\nb\r\n--b52--\r\n";
    // One request and the answer it must get. An empty errorText means that the answer gives no
    // reason.
    struct Case
    {
        qint64 requester;
        QByteArray method, path, body;
        int status;
        QString errorText;
    };
    // Shared by the cases in which carol asks for something in the room, whichever way the path
    // names it: by room, message or attachment.
    const QString notMember = QStringLiteral("Permission denied: user 4 is not a member of room 10.");
    // Most routes appear twice, once with an id that exists and a user without the right, once
    // with 999 and a user who is not held back. This keeps the two causes apart: bob deleting
    // alice's message gives 403, alice deleting message 999 gives 404. Where both causes meet, as
    // when alice changes the password of user 999, the missing right wins.
    const QList<Case> cases = {
        {AliceId, "GET", "/api/v1/server-health", "", 403, "Permission denied: Admin rights required."},
        {CarolId, "GET", "/api/v1/rooms/10/messages", "", 403, notMember},
        {AliceId, "GET", "/api/v1/rooms/999/messages", "", 404, "No room with id 999."},
        {BobId, "DELETE", "/api/v1/messages/" + m, "", 403,
         "Permission denied: Requester is not the owner of this text message."},
        {AliceId, "DELETE", "/api/v1/messages/999", "", 404, "No message with id 999."},
        {CarolId, "GET", "/api/v1/attachments/20", "", 403, notMember},
        {AliceId, "GET", "/api/v1/attachments/999", "", 404, "No attachment with id 999."},
        {AliceId, "GET", "/api/v1/attachments/999/a.txt", "", 404, "No attachment with id 999."},
        {CarolId, "GET", "/api/v1/messages/" + m + "/comments", "", 403, notMember},
        {AliceId, "GET", "/api/v1/messages/999/comments", "", 404, "No message with id 999."},
        {CarolId, "POST", "/api/v1/messages/" + m + "/comments", "{\"content\": \"x\"}", 403, notMember},
        {AliceId, "POST", "/api/v1/messages/999/comments", "{\"content\": \"x\"}", 404, "No message with id 999."},
        // Only the rooms of the requester are looked up: another's is no room for it.
        {CarolId, "GET", "/api/v1/rooms/10/avatar.jpg", "", 404, ""},
        {BobId, "POST", "/api/v1/messages/" + m + "/attachments", file, 403,
         "Permission denied: Requester is not the owner of this text message."},
        {BobId, "DELETE", "/api/v1/attachments/20", "", 403,
         "Permission denied: The requester user is not the owner of this attachment."},
        {AliceId, "DELETE", "/api/v1/attachments/999", "", 404, "No attachment with id 999."},
        {CarolId, "POST", "/api/v1/rooms/10/messages", "{\"content\": \"x\"}", 403, notMember},
        {AliceId, "POST", "/api/v1/rooms/999/messages", "{\"content\": \"x\"}", 404, "No room with id 999."},
        {AliceId, "POST", "/api/v1/users", "{\"userName\": \"dave\", \"password\": \"Pass-phrase-9\"}", 403,
         "Permission denied: Admin rights required."},
        {AliceId, "PUT", "/api/v1/users/3/profile-fields", "{\"nickname\": \"x\"}", 403, "Permission denied."},
        {AliceId, "PUT", "/api/v1/users/3/admin-role", "{\"isAdmin\": true}", 403, "Permission denied."},
        {AliceId, "PUT", "/api/v1/users/3/status", "{\"status\": 1}", 403, "Permission denied."},
        {AdminId, "PUT", "/api/v1/users/999/profile-fields", "{\"nickname\": \"x\"}", 404, "No user with id 999."},
        {AdminId, "PUT", "/api/v1/users/999/admin-role", "{\"isAdmin\": true}", 404, "No user with id 999."},
        {AdminId, "PUT", "/api/v1/users/999/status", "{\"status\": 1}", 404, "No user with id 999."},
        {AdminId, "PUT", "/api/v1/users/999/password", "{\"currentPassword\": \"x\", \"newPassword\": \"New-pass-phrase-9\"}", 404,
         "No user with id 999."},
        // Not even its existence is told to one who may not change it.
        {AliceId, "PUT", "/api/v1/users/999/password", "{\"currentPassword\": \"x\", \"newPassword\": \"New-pass-phrase-9\"}", 403,
         "Permission denied."},
        {AliceId, "POST", "/api/v1/rooms", "{\"roomType\": 0, \"userId\": 999}", 404, "No user with id 999."},
        {CarolId, "POST", "/api/v1/messages/" + m + "/read", "", 403, notMember},
        {AliceId, "POST", "/api/v1/messages/999/read", "", 404, "No message with id 999."},
        {CarolId, "GET", "/api/v1/push-notification/" + m, "", 403, notMember},
        {AliceId, "GET", "/api/v1/push-notification/999", "", 404, "No message with id 999."},
        {BobId, "PUT", "/api/v1/rooms/10/messages/" + m + "/content", "{\"content\": \"new\"}", 403,
         "Permission denied: Requester is not the owner of this text message."},
        {AliceId, "PUT", "/api/v1/rooms/10/messages/999/content", "{\"content\": \"new\"}", 404,
         "No message with id 999."},
    };
    for (const Case& c : cases) {
        // Names method, path and user in a failure, since many cases differ in only one of them.
        SCOPED_TRACE((c.method + " " + c.path + " as user " + QByteArray::number(c.requester)).constData());
        const RawHttpResponse response = send(c.requester, c.method, c.path, c.body);
        EXPECT_EQ(response.statusCode, c.status) << response.body.constData();
        // The status is repeated inside the JSON body, and the two must agree.
        EXPECT_EQ(jsonOf(response).value(QLatin1String("httpStatusCode")).toInt(), c.status);
        EXPECT_EQ(errorTextOf(response), c.errorText);
        // Holds for each text in the table, so a new refusal that passes on a class name is caught
        // as soon as it has a case here.
        EXPECT_FALSE(errorTextOf(response).contains(InternalName)) << errorTextOf(response).toStdString();
    }
    // Nothing refused was carried out.
    EXPECT_FALSE(engine()->textMessageEngine()->findTextMessageByTextMessageId(m_message).isNull());
    // Bob's attempt to change the content must have left the text alone.
    EXPECT_EQ(engine()->textMessageEngine()->findTextMessageByTextMessageId(m_message).text(), QStringLiteral("hello"));
    EXPECT_FALSE(engine()->attachmentEngine()->findAttachmentByAttachmentId(AttachmentId).isNull());
    // Alice's attempt to make bob an administrator.
    EXPECT_FALSE(engine()->userEngine()->findUserByUserId(BobId).isAdmin());
    // Carol's attempt to mark the message as read, which would have left her id among the read
    // times.
    EXPECT_FALSE(engine()->textMessageEngine()->findTextMessageByTextMessageId(m_message)
                     .properties()
                     .textMessageReadTimestamps()
                     .contains(CarolId));
    // Alice's request for a room with user 999 must not leave a half-made room behind, so room 10
    // is still her only one.
    EXPECT_EQ(engine()->userToRoomRelationEngine()->roomIdsByUserId(AliceId), FlatSet<qint64>{Room});
}

// The refusal is logged once, at warning level, with the native dispatch's line.
TEST_F(WebApiRefusalTest, ARefusalIsLoggedOnceAtWarningLevel)
{
    // Created before the request, so that the line written during it is captured.
    test_support::LogCapture log;
    const RawHttpResponse response = send(BobId, "DELETE", "/api/v1/messages/" + QByteArray::number(m_message), "");
    EXPECT_EQ(response.statusCode, 403);
    // The log names the operation and the user, which the HTTP answer does not. Both share the
    // reason, which the answer puts after "Permission denied: " and closes with a full stop.
    const QString line = QStringLiteral("Permission denied, operation 'DeleteTextMessageRequest', user 'bob', denial "
                                        "reason: 'Requester is not the owner of this text message'");
    // Comparing with a list of one element checks the text and the number of lines together. The
    // filter keeps other warnings out of the count.
    EXPECT_EQ(log.messages(QtWarningMsg).filter(QStringLiteral("Permission denied")), QStringList{line});
    // The same refusal must not appear a second time at the higher level, neither in these words
    // nor as a handler that could not be created.
    EXPECT_TRUE(log.messages(QtCriticalMsg).filter(QStringLiteral("Permission denied")).isEmpty());
    EXPECT_TRUE(log.messages(QtCriticalMsg).filter(QStringLiteral("Cannot create RequestHandler")).isEmpty());
}

}  // namespace
