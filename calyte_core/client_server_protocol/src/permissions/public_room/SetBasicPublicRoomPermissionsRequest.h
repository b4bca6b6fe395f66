#pragma once

#include "BasicPermissionsFamily.h"

namespace client_server_protocol {

// An administrator stores the basic layer of the rights in public rooms.
class SetBasicPublicRoomPermissionsRequest
    : public SetBasicPermissionsRequestOf<SetBasicPublicRoomPermissionsRequest, BasicPublicRoomPermissionsItem>
{
public:
    using SetRecordRequestOf::SetRecordRequestOf;

    const RoomPermissions& basicPublicRoomPermissions() const { return record(); }
};

class SetBasicPublicRoomPermissionsResponse : public SimpleResponseOf<SetBasicPublicRoomPermissionsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
