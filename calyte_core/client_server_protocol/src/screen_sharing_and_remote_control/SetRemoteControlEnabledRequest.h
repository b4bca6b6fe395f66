/*
 * Carries the full set of users who may control the sender's screen in one room, and declares the
 * plain response to it. An empty set is a meaningful value, so it must not be treated as a missing
 * one.
 */
#pragma once

#include "MessageBody.h"
#include "RemoteControlUserIds.h"

namespace client_server_protocol {

// The users who may control the sender's shared screen in the room; none withdraws control.
class SetRemoteControlEnabledRequest : public RequestOf<SetRemoteControlEnabledRequest>
{
public:
    SetRemoteControlEnabledRequest() = default;
    SetRemoteControlEnabledRequest(int requestId, qint64 roomId, const FlatSet<qint64>& enabledUserIds)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_enabledUserIds(enabledUserIds)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& enabledUserIds() const { return m_enabledUserIds; }

    static auto body()
    {
        // Uses the same text function as RemoteControlEnabledEvent, so the user ids look alike in
        // the printed text of both messages.
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_enabledUserIds).shownAs(&remoteControlUserIdsText));
    }

private:
    qint64 m_roomId = -1;
    FlatSet<qint64> m_enabledUserIds;
};

class SetRemoteControlEnabledResponse : public SimpleResponseOf<SetRemoteControlEnabledResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
