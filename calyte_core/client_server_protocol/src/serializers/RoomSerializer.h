#pragma once

#include "Room.h"
#include "RoomSet.h"

#include <QByteArray>

namespace client_server_protocol_impl {

// Rooms inside message bodies. A null room is the empty form; readers change their output only
// when they return true.
class RoomSerializer
{
public:
    RoomSerializer() = delete;

    static QByteArray toByteArray(const Room& room);
    static QByteArray toByteArray(const RoomSet& rooms);

    static bool fromByteArray(const QByteArray& bytes, Room* room);
    // The set comes out sorted by id with one room per id, whatever order the peer sent.
    static bool fromByteArray(const QByteArray& bytes, RoomSet* rooms);
};

}  // namespace client_server_protocol_impl
