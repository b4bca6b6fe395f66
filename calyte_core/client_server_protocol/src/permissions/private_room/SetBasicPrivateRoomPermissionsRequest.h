#pragma once

#include "BasicPermissionsFamily.h"

namespace client_server_protocol {

// An administrator stores the basic layer of the rights in private rooms.
class SetBasicPrivateRoomPermissionsRequest
    : public SetBasicPermissionsRequestOf<SetBasicPrivateRoomPermissionsRequest, BasicPrivateRoomPermissionsItem>
{
public:
    using SetRecordRequestOf::SetRecordRequestOf;

    const RoomPermissions& basicPrivateRoomPermissions() const { return record(); }
};

class SetBasicPrivateRoomPermissionsResponse : public SimpleResponseOf<SetBasicPrivateRoomPermissionsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
