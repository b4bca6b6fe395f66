#pragma once

#include "InvitationToUserOf.h"

namespace client_server_protocol {

// Tells the inviting user that the invited user accepted.
class InviteAcceptedEvent : public InvitationToUserOf<NetworkMessageOf<InviteAcceptedEvent>>
{
public:
    InviteAcceptedEvent() = default;
    InviteAcceptedEvent(qint64 roomId, qint64 recipientUserId)
        : InvitationToUserOf(roomId, recipientUserId, NotNull())
    {
    }
};

}  // namespace client_server_protocol
