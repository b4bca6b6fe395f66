#pragma once

#include "MessageBody.h"
#include "RemoteControlUserIds.h"

namespace client_server_protocol {

// m_allowerUserId lets m_enabledUserIds control his shared screen in the room; a receiver sent
// an empty list has lost that permission. A bad body logs the reader's error text.
class RemoteControlEnabledEvent : public NetworkMessageOf<RemoteControlEnabledEvent>
{
public:
    RemoteControlEnabledEvent() = default;
    RemoteControlEnabledEvent(qint64 allowerUserId, qint64 roomId, const FlatSet<qint64>& enabledUserIds)
        : NetworkMessageOf(NotNull())
        , m_allowerUserId(allowerUserId)
        , m_roomId(roomId)
        , m_enabledUserIds(enabledUserIds)
    {
    }

    qint64 allowerUserId() const { return m_allowerUserId; }
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& enabledUserIds() const { return m_enabledUserIds; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_allowerUserId), CALYTE_ITEM(m_roomId),
                           CALYTE_ITEM(m_enabledUserIds).shownAs(&remoteControlUserIdsText))
            .logsReaderError();
    }

private:
    qint64 m_allowerUserId = -1;
    qint64 m_roomId = -1;
    FlatSet<qint64> m_enabledUserIds;
};

}  // namespace client_server_protocol
