/*
 * Walks one server process through the writes of its Web API in a single scenario: users, rooms,
 * messages, attachments, a share and a password change. The administrator acts over HTTP and each
 * reply is judged by its JSON, while the effects are watched as events on the colleague's native
 * connection. The steps build on each other: the new user's id makes the room and the message
 * path, and the id of a received message makes the attachment path. At the end the server is
 * stopped and its output is searched for the passwords used.
 */
#include "NetworkMessageClasses.h"
#include "ServerTestSupport.h"

#include <QCryptographicHash>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using server_test::AdminName;
using server_test::AdminPassword;
using server_test::jsonOf;
using server_test::waitForMatching;

namespace {

const QString ColleagueName = QStringLiteral("colleague");
const QString ColleaguePassword = QStringLiteral("Other-pass-phrase-8");
const QString NewPassword = QStringLiteral("Changed-pass-phrase-9");
const QString WrongPassword = QStringLiteral("Wrong-pass-phrase-0");

// A reply without the field gives 0, which matches none of the statuses expected below, so a
// malformed reply fails the check instead of passing unseen.
int statusOf(const QByteArray& body)
{
    return jsonOf(body).value(QLatin1String("httpStatusCode")).toInt();
}

// A reply without an error text gives an empty string, so a request that unexpectedly succeeds
// fails the comparison with the expected text.
QString errorTextOf(const QByteArray& body)
{
    return jsonOf(body).value(QLatin1String("errorText")).toString();
}

// Watched by the members' native connections.
class WebApiWriteEndToEndTest : public server_test::WebApiProcessTest
{
};

// ASSERT guards what later steps need, such as ids and logins; EXPECT lets the scenario go on, so
// that one wrong reply does not hide the results after it.
TEST_F(WebApiWriteEndToEndTest, UsersRoomsMessagesUploadsSharesAndPasswordsThroughTheWebApi)
{
    ASSERT_GT(webLogin(AdminName, AdminPassword), 0);

    // A user, then the private room of the administrator and that user.
    const QByteArray created =
        send(AdminName, QStringLiteral("POST"), QStringLiteral("/api/v1/users"),
             "{\"userName\": \"colleague\", \"password\": \"" + ColleaguePassword.toUtf8() + "\"}");
    // A missing createdUser turns into an empty object, whose name then fails the check below and
    // prints the server's reply.
    const QJsonObject createdUser = jsonOf(created).value(QLatin1String("createdUser")).toObject();
    ASSERT_EQ(createdUser.value(QLatin1String("userName")).toString(), ColleagueName) << created.constData();
    // The default of -1 makes an absent or non-integer id fail the check for a positive one.
    const qint64 colleagueId = createdUser.value(QLatin1String("userId")).toInteger(-1);
    ASSERT_GT(colleagueId, 0) << created.constData();
    const QByteArray colleagueIdText = QByteArray::number(colleagueId);
    const QString messagesToColleague = QStringLiteral("/api/v1/users/%1/messages").arg(colleagueId);

    // Has to run before the room is made. The body is not JSON either, yet the error is about the
    // room, which pins that a missing room is reported ahead of a bad body.
    EXPECT_EQ(errorTextOf(send(AdminName, QStringLiteral("POST"), messagesToColleague, "not json")),
              QStringLiteral("Private Room not found"));
    const QByteArray room = send(AdminName, QStringLiteral("POST"), QStringLiteral("/api/v1/rooms"),
                                 "{\"roomType\": 0, \"userId\": " + colleagueIdText + "}");
    const qint64 roomId = jsonOf(room).value(QLatin1String("roomId")).toInteger(-1);
    ASSERT_GT(roomId, 0) << room.constData();

    // Messages reach the member's native connection.
    const auto colleague = nativeLogin(ColleagueName, ColleaguePassword);
    // Waits for the created event by its text, so each message needs a text of its own. A lambda
    // that returns a value cannot use ASSERT, so a missing event is recorded as a failure and an
    // empty message is returned for the caller's own checks to reject.
    const auto textMessageIn = [&](const QString& text) {
        const auto event = waitForMatching<TextMessageCreatedEvent>(colleague.get(), [&](const TextMessageCreatedEvent& e) {
            return e.textMessage().text() == text;
        });
        EXPECT_NE(event, nullptr) << text.toStdString();
        return event == nullptr ? TextMessage() : event->textMessage();
    };
    // Compares the whole body, indentation and final newline included, so this one reply also pins
    // the format that the status checks elsewhere ignore.
    EXPECT_EQ(send(AdminName, QStringLiteral("POST"), QStringLiteral("/api/v1/rooms/%1/messages").arg(roomId),
                   "{\"content\": \"to the room\"}"),
              QByteArray("{\n    \"httpStatusCode\": 200\n}\n"));
    EXPECT_EQ(textMessageIn(QStringLiteral("to the room")).roomId(), roomId);
    EXPECT_EQ(statusOf(send(AdminName, QStringLiteral("POST"), messagesToColleague, "{\"content\": \"to you\"}")), 200);
    const TextMessage message = textMessageIn(QStringLiteral("to you"));
    // A message addressed to the user must land in the private room made above, not in another
    // one. The attachment steps below also depend on this message.
    ASSERT_EQ(message.roomId(), roomId);

    // Three files in one form: no checksum, a matching one, a wrong one.
    const QByteArray a = "plain file", b(200000, 'b'), c = "third file";
    // The part header carries the checksum as 40 hex digits, while the events compared below carry
    // the 20 raw bytes.
    const QString sha1b = QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Sha1).toHex());
    const QByteArray attached = postForm(
        AdminName, QStringLiteral("/api/v1/messages/%1/attachments").arg(message.textMessageId()),
        {QStringLiteral("f=@") + writeFile(QStringLiteral("a.txt"), a),
         QStringLiteral("g=@%1;headers=\"Content-SHA1: %2\"").arg(writeFile(QStringLiteral("b.bin"), b), sha1b),
         QStringLiteral("h=@%1;headers=\"Content-SHA1: %2\"")
             .arg(writeFile(QStringLiteral("c.txt"), c), QString(40, QLatin1Char('0')))});
    // One bad file is enough for 422 on the whole request, although the other two files are still
    // stored and become ready, as the events below show.
    EXPECT_EQ(statusOf(attached), 422) << attached.constData();
    // For the mismatched file the expected checksum is the one claimed in its header, 40 hex zeros
    // or 20 zero bytes, and not the hash of its content.
    const struct
    {
        QString fileName;
        AttachmentState state;
        QByteArray checksum;
    } expected[] = {{QStringLiteral("a.txt"), AttachmentState::ReadyForDownloadFromServerToClient,
                     QCryptographicHash::hash(a, QCryptographicHash::Sha1)},
                    {QStringLiteral("b.bin"), AttachmentState::ReadyForDownloadFromServerToClient,
                     QCryptographicHash::hash(b, QCryptographicHash::Sha1)},
                    {QStringLiteral("c.txt"), AttachmentState::ChecksumVerificationOnServerSideMismatch,
                     QByteArray(20, '\0')}};
    for (const auto& e : expected) {
        SCOPED_TRACE(e.fileName.toStdString());
        // Name, state, checksum and message must match in the same event, so an event of an
        // earlier upload state does not end the wait.
        EXPECT_NE(waitForMatching<AttachmentChangedEvent>(colleague.get(),
                                                          [&](const AttachmentChangedEvent& event) {
                                                              const Attachment& x = event.attachment();
                                                              return x.fileName() == e.fileName
                                                                     && x.attachmentState() == e.state
                                                                     && x.fileChecksum() == e.checksum
                                                                     && x.textMessageId() == message.textMessageId();
                                                          }),
                  nullptr);
    }
    // A part named text does not count as a file, so a form with nothing else is refused.
    EXPECT_EQ(errorTextOf(postForm(AdminName,
                                   QStringLiteral("/api/v1/messages/%1/attachments").arg(message.textMessageId()),
                                   {QStringLiteral("text={};type=application/json")})),
              QStringLiteral("At least one attachment required"));

    // A share into the room, with its text part and a file.
    const QByteArray shared = postForm(
        AdminName, QStringLiteral("/api/v1/share-files?roomId=x&roomId=%1").arg(roomId),
        {QStringLiteral("text={\"content\": \"shared text\"};type=APPLICATION/JSON"),
         QStringLiteral("f=@") + writeFile(QStringLiteral("s.txt"), "shared file")});
    // The query names roomId twice and x is no number; the request still succeeds and the message
    // arrives in the valid room. The upper-case content type of the text part is accepted too.
    EXPECT_EQ(statusOf(shared), 200) << shared.constData();
    const TextMessage sharedMessage = textMessageIn(QStringLiteral("shared text"));
    EXPECT_EQ(sharedMessage.roomId(), roomId);
    // Matched by the id of the shared message, which ties the file to the text sent in the same
    // form.
    EXPECT_NE(waitForMatching<AttachmentChangedEvent>(colleague.get(),
                                                      [&](const AttachmentChangedEvent& event) {
                                                          return event.attachment().textMessageId()
                                                                     == sharedMessage.textMessageId()
                                                                 && event.attachment().attachmentState()
                                                                        == AttachmentState::ReadyForDownloadFromServerToClient;
                                                      }),
              nullptr);

    // The user's own password: the current one is checked.
    ASSERT_EQ(webLogin(ColleagueName, ColleaguePassword), colleagueId);
    const QString password = QStringLiteral("/api/v1/users/%1/password").arg(colleagueId);
    EXPECT_EQ(errorTextOf(send(ColleagueName, QStringLiteral("PUT"), password,
                               "{\"currentPassword\": \"" + WrongPassword.toUtf8() + "\", \"newPassword\": \""
                                   + NewPassword.toUtf8() + "\"}")),
              QStringLiteral("Request Error: Provided current password and real current password do not match."));
    // The same request with the right current password; the refused attempt before it must have
    // left that password in force.
    EXPECT_EQ(statusOf(send(ColleagueName, QStringLiteral("PUT"), password,
                            "{\"currentPassword\": \"" + ColleaguePassword.toUtf8() + "\", \"newPassword\": \""
                                + NewPassword.toUtf8() + "\"}")),
              200);
    // Logging in with the new password shows that the change took effect, beyond the status of the
    // reply.
    EXPECT_EQ(webLogin(ColleagueName, NewPassword), colleagueId);

    // Stopped before the output is read, so the search also covers what the server writes while
    // shutting down.
    server_test::stop(m_server);
    const QString log = m_server.output();
    for (const QString& secret : {AdminPassword, ColleaguePassword, NewPassword, WrongPassword})
        EXPECT_FALSE(log.contains(secret)) << secret.toStdString();
}

}  // namespace
