/*
 * Names the room to delete by its id, the only item in the body, and pairs the request with a
 * response that adds no fields. A default-constructed request holds room id 0.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

class DeleteRoomRequest : public RequestOf<DeleteRoomRequest, RequestText::WithoutRequestId>
{
public:
    DeleteRoomRequest() = default;
    DeleteRoomRequest(int requestId, qint64 roomId)
        : RequestOf(requestId)
        , m_roomId(roomId)
    {
    }

    qint64 roomId() const { return m_roomId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId)); }

private:
    qint64 m_roomId = 0;
};

class DeleteRoomResponse : public SimpleResponseOf<DeleteRoomResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
