#pragma once

#include "InvitationFromUserOf.h"

namespace client_server_protocol {

// Tells the invited user of an invitation into a room from a user.
class InviteReceivedEvent : public InvitationFromUserOf<NetworkMessageOf<InviteReceivedEvent>>
{
public:
    InviteReceivedEvent() = default;
    InviteReceivedEvent(qint64 roomId, qint64 senderUserId)
        : InvitationFromUserOf(roomId, senderUserId, NotNull())
    {
    }
};

}  // namespace client_server_protocol
