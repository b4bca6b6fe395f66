#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for rooms with their memberships; also built by the Web API with one room id.
class RoomsByRoomIdsRequest : public RequestOf<RoomsByRoomIdsRequest>
{
public:
    RoomsByRoomIdsRequest() = default;
    RoomsByRoomIdsRequest(int requestId, const FlatSet<qint64>& roomIds)
        : RequestOf(requestId)
        , m_roomIds(roomIds)
    {
    }

    const FlatSet<qint64>& roomIds() const { return m_roomIds; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomIds)); }

private:
    FlatSet<qint64> m_roomIds;
};

}  // namespace client_server_protocol
