#pragma once

#include "BasicPermissionsFamily.h"

namespace client_server_protocol {

// The basic layer of the rights in private rooms, as the server applies it.
class BasicPrivateRoomPermissionsResponse
    : public BasicPermissionsResponseOf<BasicPrivateRoomPermissionsResponse, BasicPrivateRoomPermissionsItem>
{
public:
    using RecordResponseWithoutErrorItemOf::RecordResponseWithoutErrorItemOf;

    const RoomPermissions& basicPrivateRoomPermissions() const { return record(); }
};

}  // namespace client_server_protocol
