/*
 * Asks for a new public room and carries nothing but its name. The name is stored and sent as
 * given, with no check for an empty one, and the request id stays in the base class.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

class CreatePublicRoomRequest : public RequestOf<CreatePublicRoomRequest, RequestText::WithoutRequestId>
{
public:
    CreatePublicRoomRequest() = default;
    CreatePublicRoomRequest(int requestId, const QString& roomName)
        : RequestOf(requestId)
        , m_roomName(roomName)
    {
    }

    // The new room's name.
    const QString& roomName() const { return m_roomName; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomName)); }

private:
    QString m_roomName;
};

}  // namespace client_server_protocol
