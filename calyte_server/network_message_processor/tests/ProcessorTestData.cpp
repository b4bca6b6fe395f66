/*
 * Fills a test engine with a small fixed world: users of different roles and status, one room that
 * allows files and one that denies them, and texts of chosen ages with one attachment. Users,
 * rooms and memberships are written straight through the storage's DAOs, texts and the attachment
 * through the engine. Records come before those that refer to them, so new entries should keep
 * that order.
 */
#include "ProcessorTestData.h"

#include "Attachment.h"
#include "AttachmentEngine.h"
#include "Room.h"
#include "TextMessage.h"
#include "TextMessageEngine.h"
#include "User.h"
#include "UserToRoomRelation.h"

#include <QDateTime>

// GoogleTest finds this overload through the namespace of Permission and prints its text in failed
// expectations; moved into processor_test, it would no longer be found.
void PrintTo(const Permission& permission, std::ostream* out)
{
    *out << permission.toString().toStdString();
}

namespace processor_test {

namespace {

// The password hash is a plain placeholder and the times are fixed small numbers, so only id,
// name, role and status differ between users.
void storeUser(Storage* storage, qint64 userId, const QString& userName, bool isAdmin, UserStatus::Value status)
{
    storage->userDao()->insertOrReplaceUser(
        User(userId, userName, QStringLiteral("hash"), status, isAdmin, UserProperties(), 10, 20));
}

// The name follows from the id: room 10 is called "room10".
void storeRoom(Storage* storage, qint64 roomId, const RoomPermissions& specificRoomPermissions)
{
    RoomProperties properties;
    properties.setSpecificRoomPermissions(specificRoomPermissions);
    storage->roomDao()->insertOrReplaceRoom(
        Room(roomId, RoomType::Public, QStringLiteral("room%1").arg(roomId), properties, 10, 20));
}

void storeMember(Storage* storage, qint64 userId, qint64 roomId, bool isModerator = false)
{
    UserToRoomRelationProperties properties;
    properties.setModerator(isModerator);
    storage->userToRoomRelationDao()->insertOrReplaceUserToRoomRelation(
        UserToRoomRelation(userId, roomId, properties));
}

// The creation time is also used as the last time, so a text looks unedited. A parent id of 0
// means the text is no comment on another one.
void storeText(Engine* engine, qint64 textMessageId, qint64 authorId, qint64 roomId, const QString& text,
               qint64 createdUtcMillis, qint64 parentTextMessageId = 0)
{
    engine->textMessageEngine()->createTextMessage(TextMessage(textMessageId, authorId, roomId, parentTextMessageId,
                                                               TextMessageType::Regular, TextMarkupType::TextPlain,
                                                               text, TextMessageProperties(), createdUtcMillis,
                                                               createdUtcMillis));
}

}  // namespace

void TestData::store(Engine* engine, Storage* storage)
{
    storeUser(storage, Admin, QStringLiteral("admin"), true, UserStatus::Active);
    // Has the administrator flag but is not active, so tests can tell a check of the role from a
    // check of the status.
    storeUser(storage, SuspendedAdmin, QStringLiteral("suspended"), true, UserStatus::Suspended);
    storeUser(storage, Member, QStringLiteral("member"), false, UserStatus::Active);
    storeUser(storage, Outsider, QStringLiteral("outsider"), false, UserStatus::Active);
    storeUser(storage, Moderator, QStringLiteral("moderator"), false, UserStatus::Active);

    // Starts from everything granted and denies only sending files, in the main thread and in
    // discussions alike, so a refusal in this room can be traced to these two permissions.
    RoomPermissions withoutFiles = RoomPermissions::allGranted();
    withoutFiles.setCanSendFilesIntoRoomInMainThread(PermissionState::Denied);
    withoutFiles.setCanSendFilesIntoRoomInDiscussion(PermissionState::Denied);
    storeRoom(storage, OpenRoom, RoomPermissions::allGranted());
    storeRoom(storage, NoFilesRoom, withoutFiles);
    storeMember(storage, Admin, OpenRoom);
    storeMember(storage, Member, OpenRoom);
    storeMember(storage, Moderator, OpenRoom, true);
    // Member is the only user in this room, and belongs to both rooms, so the same user can be
    // tested with and without the right to send files.
    storeMember(storage, Member, NoFilesRoom);

    // Read once, so the ages below are exact relative to each other: the ten-second and
    // fifteen-second texts lie 5000 ms apart. Measured against the clock they keep growing while a
    // test runs.
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    storeText(engine, MemberText, Member, OpenRoom, QStringLiteral("ten seconds"), now - 10000);
    storeText(engine, AdminText, Admin, OpenRoom, QStringLiteral("by the admin"), now - 10000);
    // Names MemberText as its parent, which is stored above. It is an hour old, while the parent
    // is ten seconds old.
    storeText(engine, MemberComment, Member, OpenRoom, QStringLiteral("comment"), now - 3600000, MemberText);
    storeText(engine, TenSecondsText, Member, NoFilesRoom, QStringLiteral("ten seconds"), now - 10000);
    storeText(engine, FifteenSecondsText, Member, NoFilesRoom, QStringLiteral("fifteen seconds"), now - 15000);
    // Dated one minute in the future, which gives a negative age for as long as the test runs
    // within that minute.
    storeText(engine, AheadText, Member, NoFilesRoom, QStringLiteral("ahead"), now + 60000);
    storeText(engine, EmptyText, Member, NoFilesRoom, QString(), now - 3600000);
    // Room and uploader match those of MemberText, the text it hangs on; keep the three in step
    // when changing one.
    engine->attachmentEngine()->createAttachment(Attachment(MemberFile, MemberText, OpenRoom, AttachmentState::Initial,
                                                            QStringLiteral("file.txt"), Member, QByteArray(),
                                                            AttachmentProperties(), now, now),
                                                 true);
}

}  // namespace processor_test
