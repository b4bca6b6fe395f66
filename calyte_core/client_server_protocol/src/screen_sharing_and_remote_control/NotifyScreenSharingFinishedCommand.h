#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The sender stopped sharing his screen in the room. Not answered.
class NotifyScreenSharingFinishedCommand : public NetworkMessageOf<NotifyScreenSharingFinishedCommand>
{
public:
    NotifyScreenSharingFinishedCommand() = default;
    explicit NotifyScreenSharingFinishedCommand(qint64 roomId)
        : NetworkMessageOf(NotNull())
        , m_roomId(roomId)
    {
    }

    qint64 roomId() const { return m_roomId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId)); }

private:
    qint64 m_roomId = 0;
};

}  // namespace client_server_protocol
