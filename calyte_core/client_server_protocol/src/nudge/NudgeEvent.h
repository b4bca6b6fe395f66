#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// A member of the room called for the attention of the receiving user.
class NudgeEvent : public NetworkMessageOf<NudgeEvent>
{
public:
    NudgeEvent() = default;
    NudgeEvent(qint64 roomId, qint64 senderUserId)
        : NetworkMessageOf(NotNull())
        , m_roomId(roomId)
        , m_senderUserId(senderUserId)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 senderUserId() const { return m_senderUserId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_senderUserId)); }

private:
    qint64 m_roomId = 0;
    qint64 m_senderUserId = 0;
};

}  // namespace client_server_protocol
