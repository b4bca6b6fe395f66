#include "ProcessorTestData.h"

#include "Attachment.h"
#include "AttachmentEngine.h"
#include "Room.h"
#include "TextMessage.h"
#include "TextMessageEngine.h"
#include "User.h"
#include "UserToRoomRelation.h"

#include <QDateTime>

void PrintTo(const Permission& permission, std::ostream* out)
{
    *out << permission.toString().toStdString();
}

namespace processor_test {

namespace {

void storeUser(Storage* storage, qint64 userId, const QString& userName, bool isAdmin, UserStatus::Value status)
{
    storage->userDao()->insertOrReplaceUser(
        User(userId, userName, QStringLiteral("hash"), status, isAdmin, UserProperties(), 10, 20));
}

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
    storeUser(storage, 1, QStringLiteral("admin"), true, UserStatus::Active);
    storeUser(storage, 2, QStringLiteral("suspended"), true, UserStatus::Suspended);
    storeUser(storage, 3, QStringLiteral("member"), false, UserStatus::Active);
    storeUser(storage, 4, QStringLiteral("outsider"), false, UserStatus::Active);
    storeUser(storage, 5, QStringLiteral("moderator"), false, UserStatus::Active);

    RoomPermissions withoutFiles = RoomPermissions::allGranted();
    withoutFiles.setCanSendFilesIntoRoomInMainThread(PermissionState::Denied);
    withoutFiles.setCanSendFilesIntoRoomInDiscussion(PermissionState::Denied);
    storeRoom(storage, 10, RoomPermissions::allGranted());
    storeRoom(storage, 11, withoutFiles);
    storeMember(storage, 1, 10);
    storeMember(storage, 3, 10);
    storeMember(storage, 5, 10, true);
    storeMember(storage, 3, 11);

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    storeText(engine, 100, 3, 10, QStringLiteral("ten seconds"), now - 10000);
    storeText(engine, 104, 1, 10, QStringLiteral("by the admin"), now - 10000);
    storeText(engine, 106, 3, 10, QStringLiteral("comment"), now - 3600000, 100);
    storeText(engine, 110, 3, 11, QStringLiteral("ten seconds"), now - 10000);
    storeText(engine, 111, 3, 11, QStringLiteral("fifteen seconds"), now - 15000);
    storeText(engine, 112, 3, 11, QStringLiteral("ahead"), now + 60000);
    storeText(engine, 113, 3, 11, QString(), now - 3600000);
    engine->attachmentEngine()->createAttachment(Attachment(200, 100, 10, AttachmentState::Initial,
                                                            QStringLiteral("file.txt"), 3, QByteArray(),
                                                            AttachmentProperties(), now, now),
                                                 true);
}

}  // namespace processor_test
