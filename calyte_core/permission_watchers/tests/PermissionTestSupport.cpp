/*
 * Supplies the watcher tests with stored records, expected answers and a loop that compares the
 * two. A test stores users and rooms first, then memberships and messages, then attachments, which
 * take their room from the message. The cases run last, against whatever is stored by then.
 */
#include "PermissionTestSupport.h"

#include "Engine.h"
#include "TextMessage.h"
#include "UserToRoomRelation.h"

// GoogleTest finds this function through the namespace of its argument, so it must stay outside
// permission_test; failed comparisons then print the permission as text.
void PrintTo(const Permission& permission, std::ostream* out)
{
    *out << permission.toString().toStdString();
}

namespace permission_test {

// Builds the value from flag and reason directly, without the Permission factories that the
// watchers call.
Permission denied(const QString& reason)
{
    return Permission(false, reason);
}

QString quoted(const QString& text)
{
    return QLatin1Char('"') + text + QLatin1Char('"');
}

Permission granted()
{
    return Permission(true, QString());
}

// Each setter is a pointer to a member function, applied to the local copy; an empty list leaves
// all rights granted.
RoomPermissions roomPermissionsDenying(const QList<void (RoomPermissions::*)(const PermissionState&)>& setters)
{
    RoomPermissions permissions = RoomPermissions::allGranted();
    for (auto setter : setters)
        (permissions.*setter)(PermissionState::Denied);
    return permissions;
}

// The name is derived from the id: user 5 becomes "user5", which expected messages in the tests
// rely on.
void PermissionTest::storeUser(qint64 userId, bool isAdmin, UserStatus::Value status, const UserProperties& properties)
{
    storage()->userDao()->insertOrReplaceUser(User(userId, QStringLiteral("user%1").arg(userId), QStringLiteral("hash"),
                                                   status, isAdmin, properties, 10, 20));
}

void PermissionTest::storeRoom(qint64 roomId, RoomType::Value roomType, const RoomProperties& properties)
{
    storage()->roomDao()->insertOrReplaceRoom(
        Room(roomId, roomType, QStringLiteral("room%1").arg(roomId), properties, 10, 20));
}

void PermissionTest::storeMember(qint64 userId, qint64 roomId, bool isModerator,
                                 const RoomPermissions& personalRoomPermissions)
{
    UserToRoomRelationProperties properties;
    properties.setModerator(isModerator);
    properties.setPersonalRoomPermissions(personalRoomPermissions);
    storage()->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
        UserToRoomRelation(userId, roomId, properties));
}

void PermissionTest::storeTextMessage(qint64 textMessageId, qint64 authorId, qint64 roomId, qint64 parentTextMessageId,
                                      TextMessageType::Value type, const FlatSet<qint64>& issueAssignees)
{
    TextMessageProperties properties;
    properties.setIssueAssignees(issueAssignees);
    engine()->textMessageEngine()->createTextMessage(TextMessage(textMessageId, authorId, roomId, parentTextMessageId,
                                                                 type, TextMarkupType::TextPlain,
                                                                 QStringLiteral("text"), properties, 10, 20));
    // Reads the message back so that a failed creation shows up here and not as a puzzling
    // permission answer. ASSERT leaves only this helper; the calling test runs on.
    ASSERT_FALSE(engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId).isNull());
}

void PermissionTest::storeAttachment(qint64 attachmentId, qint64 textMessageId)
{
    // The message must already be stored, since the attachment's room id is copied from it.
    const TextMessage textMessage = engine()->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    engine()->attachmentEngine()->createAttachment(Attachment(attachmentId, textMessageId, textMessage.roomId(),
                                                              AttachmentState::Initial, QStringLiteral("file.txt"), 3,
                                                              QByteArray(), AttachmentProperties(), 10, 20),
                                                   true);
    ASSERT_FALSE(engine()->attachmentEngine()->findAttachmentByAttachmentId(attachmentId).isNull());
}

void PermissionTest::expectCases(const QList<Case>& cases)
{
    // The watcher is built when answer() runs, not when the row is written. EXPECT carries on
    // after a mismatch, and the label tells which row failed.
    for (const Case& c : cases)
        EXPECT_EQ(c.answer(), c.expected) << c.label.toStdString();
}

}  // namespace permission_test
