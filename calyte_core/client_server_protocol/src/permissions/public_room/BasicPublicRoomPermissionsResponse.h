#pragma once

#include "BasicPermissionsFamily.h"

namespace client_server_protocol {

// The basic layer of the rights in public rooms, as the server applies it.
class BasicPublicRoomPermissionsResponse
    : public BasicPermissionsResponseOf<BasicPublicRoomPermissionsResponse, BasicPublicRoomPermissionsItem>
{
public:
    using RecordResponseWithoutErrorItemOf::RecordResponseWithoutErrorItemOf;

    const RoomPermissions& basicPublicRoomPermissions() const { return record(); }
};

}  // namespace client_server_protocol
