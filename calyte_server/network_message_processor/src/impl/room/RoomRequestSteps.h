#pragma once

#include "ResponseError.h"
#include "Room.h"
#include "RoomProperties.h"
#include "UserToRoomRelationProperties.h"
#include "UserToRoomRelationSet.h"

#include <QString>
#include <QtGlobal>
#include <functional>

class Engine;

namespace network_message_processor_impl {

// The steps the room and membership handlers share. Main thread only.
class RoomRequestSteps
{
public:
    // Creates the room with its memberships and reads it back: false when it was not stored.
    static bool createRoom(Engine* engine, const Room& room, const UserToRoomRelationSet& relations);

    // The room with the name and properties given, last modified now.
    static Room changedRoom(const Room& room, const QString& roomName, const RoomProperties& properties);

    // Sets one flag of the room's properties and writes the room, last modified now, only when the
    // flag had the other value. A missing room gives its not-found text, also logged.
    static client_server_protocol::ResponseError setRoomFlag(Engine* engine, qint64 roomId, bool value,
                                                             bool (RoomProperties::*flag)() const,
                                                             void (RoomProperties::*setFlag)(bool));

    // Finds the user's relation to the room, lets change alter a copy of its properties and writes
    // it back, also when nothing changed. A missing relation gives its not-found text.
    static client_server_protocol::ResponseError
    updateRelation(Engine* engine, qint64 userId, qint64 roomId,
                   const std::function<void(UserToRoomRelationProperties*)>& change);
};

}  // namespace network_message_processor_impl
