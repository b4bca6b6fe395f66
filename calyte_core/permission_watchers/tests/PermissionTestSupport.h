#pragma once

#include "Attachment.h"
#include "EngineTestSupport.h"
#include "Permission.h"
#include "RoomPermissions.h"
#include "RoomType.h"
#include "TextMessageType.h"
#include "UserProperties.h"
#include "UserStatus.h"

#include <QList>
#include <QString>
#include <functional>
#include <ostream>

void PrintTo(const Permission& permission, std::ostream* out);

namespace permission_test {

// One row of a watcher table: the answer a freshly built watcher gives, and the one expected.
struct Case
{
    QString label;
    std::function<Permission()> answer;
    Permission expected;
};

Permission denied(const QString& reason = QString());
// A text as a log line shows a value that is not a literal.
QString quoted(const QString& text);
Permission granted();

// Every right Granted but the given ones, which are Denied.
RoomPermissions roomPermissionsDenying(const QList<void (RoomPermissions::*)(const PermissionState&)>& setters);

// The engine fixture with records stored for the watchers to read. Users and rooms go straight
// into the storage; text messages and attachments through their engines.
class PermissionTest : public engine_test::EngineTest
{
protected:
    void storeUser(qint64 userId, bool isAdmin = false, UserStatus::Value status = UserStatus::Active,
                   const UserProperties& properties = UserProperties());
    void storeRoom(qint64 roomId, RoomType::Value roomType, const RoomProperties& properties = RoomProperties());
    void storeMember(qint64 userId, qint64 roomId, bool isModerator = false,
                     const RoomPermissions& personalRoomPermissions = RoomPermissions());
    void storeTextMessage(qint64 textMessageId, qint64 authorId, qint64 roomId, qint64 parentTextMessageId = 0,
                          TextMessageType::Value type = TextMessageType::Regular,
                          const FlatSet<qint64>& issueAssignees = FlatSet<qint64>());
    void storeAttachment(qint64 attachmentId, qint64 textMessageId);

    void expectCases(const QList<Case>& cases);
};

}  // namespace permission_test
