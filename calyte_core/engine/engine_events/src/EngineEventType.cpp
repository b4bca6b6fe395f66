/*
 * Maps each engine event type to the class name used in logs. The table is built at compile time
 * and read only by name(), which EngineEvent::toString() calls for events without a text of their
 * own. Values missing from the table are reported but still give a usable text.
 */
#include "EngineEventType.h"

#include "EnumerationTable.h"

#include <QDebug>

namespace {

// The rows follow the enum's order, 0 to 32, and include the reserved values. A new enumerator
// needs a row here as well; without one, name() logs a critical message and returns the bare
// number.
constexpr auto kTable = makeEnumerationTable<EngineEventType::Value>({
    {EngineEventType::UserCreated, "UserCreatedEngineEvent"},
    {EngineEventType::UserUpdated, "UserUpdatedEngineEvent"},
    {EngineEventType::UserDeleted, "UserDeletedEngineEvent"},
    {EngineEventType::UserPictureCreated, "UserPictureCreatedEngineEvent"},
    {EngineEventType::UserPictureChanged, "UserPictureChangedEngineEvent"},
    {EngineEventType::UserPictureDeleted, "UserPictureDeletedEngineEvent"},
    {EngineEventType::RoomCreated, "RoomCreatedEngineEvent"},
    {EngineEventType::RoomUpdated, "RoomUpdatedEngineEvent"},
    {EngineEventType::RoomDeleted, "RoomDeletedEngineEvent"},
    {EngineEventType::RoomPictureCreated, "RoomPictureCreatedEngineEvent"},
    {EngineEventType::RoomPictureUpdated, "RoomPictureUpdatedEngineEvent"},
    {EngineEventType::RoomPictureDeleted, "RoomPictureDeletedEngineEvent"},
    {EngineEventType::ChatHistoryCleared, "ChatHistoryClearedEngineEvent"},
    {EngineEventType::UserToRoomRelationCreated, "UserToRoomRelationCreatedEngineEvent"},
    {EngineEventType::UserToRoomRelationUpdated, "UserToRoomRelationUpdatedEngineEvent"},
    {EngineEventType::UserToRoomRelationDeleted, "UserToRoomRelationDeletedEngineEvent"},
    {EngineEventType::TextMessagesCreated, "TextMessagesCreatedEngineEvent"},
    {EngineEventType::TextMessagesUpdated, "TextMessagesUpdatedEngineEvent"},
    {EngineEventType::TextMessageDeleted, "TextMessageDeletedEngineEvent"},
    {EngineEventType::AttachmentCreated, "AttachmentCreatedEngineEvent"},
    {EngineEventType::AttachmentUpdated, "AttachmentUpdatedEngineEvent"},
    {EngineEventType::AttachmentDeleted, "AttachmentDeletedEngineEvent"},
    {EngineEventType::AttachmentUploadTaskCreated, "AttachmentUploadTaskCreatedEngineEvent"},
    {EngineEventType::AttachmentUploadTaskUpdated, "AttachmentUploadTaskUpdatedEngineEvent"},
    {EngineEventType::AttachmentUploadTaskDeleted, "AttachmentUploadTaskDeletedEngineEvent"},
    {EngineEventType::AttachmentDownloadTaskCreated, "AttachmentDownloadTaskCreatedEngineEvent"},
    {EngineEventType::AttachmentDownloadTaskUpdated, "AttachmentDownloadTaskUpdatedEngineEvent"},
    {EngineEventType::AttachmentDownloadTaskDeleted, "AttachmentDownloadTaskDeletedEngineEvent"},
    {EngineEventType::LocalDataItemCreated, "LocalDataItemCreatedEngineEvent"},
    {EngineEventType::LocalDataItemUpdated, "LocalDataItemUpdatedEngineEvent"},
    {EngineEventType::LocalDataItemDeleted, "LocalDataItemDeletedEngineEvent"},
    {EngineEventType::ServerPropertyChanged, "ServerPropertyChangedEngineEvent"},
    {EngineEventType::TextMessagesMarkedAsRead, "TextMessagesMarkedAsReadEngineEvent"},
});

}  // namespace

// The constructor of EngineEventType does no range check, so a number cast to Value can reach this
// method without having a row.
QString EngineEventType::name() const
{
    // This only logs and then carries on. For a value of 33 the critical line shows 33 and the
    // caller gets "33"; the cast to int makes the log show the plain number.
    if (!kTable.contains(m_value))
        qCritical() << "Unexpected m_value:" << static_cast<int>(m_value);
    return kTable.nameOrNumber(m_value);
}
