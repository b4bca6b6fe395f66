/*
 * Steps shared by room handlers. Changes read the stored object, alter a copy of its properties
 * and hand a rebuilt object back to the engine; no state is kept here between calls.
 */
#include "RoomRequestSteps.h"

#include "Engine.h"
#include "EngineError.h"
#include "RoomEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QDateTime>
#include <QDebug>

using client_server_protocol::ResponseError;

namespace network_message_processor_impl {

bool RoomRequestSteps::createRoom(Engine* engine, const Room& room, const UserToRoomRelationSet& relations)
{
    RoomEngine* rooms = engine->roomEngine();
    rooms->createRoom(room, relations);
    // Success is judged by the id alone, so the id must be new: one already in use would give true
    // for the older room.
    return !rooms->findRoomByRoomId(room.roomId()).isNull();
}

// Keeps id, type and creation time, and stamps the current time as the last change even when name
// and properties are equal.
Room RoomRequestSteps::changedRoom(const Room& room, const QString& roomName, const RoomProperties& properties)
{
    return Room(room.roomId(), room.roomType(), roomName, properties, room.createdUtcMillis(),
                QDateTime::currentMSecsSinceEpoch());
}

// The getter and setter must belong to the same flag, or one flag would be compared and another
// written.
ResponseError RoomRequestSteps::setRoomFlag(Engine* engine, qint64 roomId, bool value,
                                            bool (RoomProperties::*flag)() const, void (RoomProperties::*setFlag)(bool))
{
    RoomEngine* rooms = engine->roomEngine();
    const Room room = rooms->findRoomByRoomId(roomId);
    if (room.isNull()) {
        const QString text = EngineError::msgRoomNotFoundByRoomId(roomId);
        qCritical().noquote() << text;
        return ResponseError(text);
    }
    RoomProperties properties = room.properties();
    // Setting true on a flag that is already true succeeds without an update, so the room's change
    // time stays.
    if ((properties.*flag)() == value)
        return ResponseError();
    (properties.*setFlag)(value);
    rooms->updateRoom(changedRoom(room, room.roomName(), properties));
    return ResponseError();
}

ResponseError RoomRequestSteps::updateRelation(Engine* engine, qint64 userId, qint64 roomId,
                                               const std::function<void(UserToRoomRelationProperties*)>& change)
{
    UserToRoomRelationEngine* relations = engine->userToRoomRelationEngine();
    const UserToRoomRelation relation = relations->findUserToRoomRelationByUserIdAndRoomId(userId, roomId);
    if (relation.isNull())
        return ResponseError(EngineError::msgUserToRoomRelationNotFound(userId, roomId));
    UserToRoomRelationProperties properties = relation.properties();
    // Runs at once on a local copy: the callback must not be empty or keep the pointer.
    change(&properties);
    relations->updateUserToRoomRelation(UserToRoomRelation(userId, roomId, properties));
    return ResponseError();
}

}  // namespace network_message_processor_impl
