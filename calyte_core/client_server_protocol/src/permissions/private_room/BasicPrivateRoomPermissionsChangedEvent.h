#pragma once

#include "BasicPermissionsFamily.h"

namespace client_server_protocol {

// Sent to the connection of every user session after the basic layer of the rights in private rooms
// changed, as the server applies it.
class BasicPrivateRoomPermissionsChangedEvent
    : public BasicPermissionsChangedEventOf<BasicPrivateRoomPermissionsChangedEvent, BasicPrivateRoomPermissionsItem>
{
public:
    using RecordChangedEventOf::RecordChangedEventOf;

    const RoomPermissions& basicPrivateRoomPermissions() const { return record(); }
};

}  // namespace client_server_protocol
