#pragma once

#include "BasicPermissionsFamily.h"

namespace client_server_protocol {

// Sent to the connection of every user session after the basic layer of the rights in public rooms
// changed, as the server applies it.
class BasicPublicRoomPermissionsChangedEvent
    : public BasicPermissionsChangedEventOf<BasicPublicRoomPermissionsChangedEvent, BasicPublicRoomPermissionsItem>
{
public:
    using RecordChangedEventOf::RecordChangedEventOf;

    const RoomPermissions& basicPublicRoomPermissions() const { return record(); }
};

}  // namespace client_server_protocol
