#pragma once

#include "MessageBody.h"
#include "RoomPermissions.h"

namespace client_server_protocol {

// An administrator or a moderator of the public room replaces the rights that hold in that room alone.
// Prints no request id.
class SetSpecificRoomPermissionsRequest
    : public RequestOf<SetSpecificRoomPermissionsRequest, RequestText::WithoutRequestId>
{
public:
    SetSpecificRoomPermissionsRequest() = default;
    SetSpecificRoomPermissionsRequest(int requestId, qint64 roomId, const RoomPermissions& specificRoomPermissions)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_specificRoomPermissions(specificRoomPermissions)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const RoomPermissions& specificRoomPermissions() const { return m_specificRoomPermissions; }

    // A record that does not decode makes the body bad.
    static auto body() { return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_specificRoomPermissions)); }

private:
    qint64 m_roomId = 0;
    RoomPermissions m_specificRoomPermissions;
};

class SetSpecificRoomPermissionsResponse : public SimpleResponseOf<SetSpecificRoomPermissionsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
