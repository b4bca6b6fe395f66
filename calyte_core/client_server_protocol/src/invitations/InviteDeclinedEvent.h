#pragma once

#include "InvitationToUserOf.h"

namespace client_server_protocol {

// Tells the inviting user that the invited user declined.
class InviteDeclinedEvent : public InvitationToUserOf<NetworkMessageOf<InviteDeclinedEvent>>
{
public:
    InviteDeclinedEvent() = default;
    InviteDeclinedEvent(qint64 roomId, qint64 recipientUserId)
        : InvitationToUserOf(roomId, recipientUserId, NotNull())
    {
    }
};

}  // namespace client_server_protocol
