#pragma once

#include "InvitationFromUserOf.h"

namespace client_server_protocol {

// Declines the invitation into a room that a user sent.
class DeclineInviteRequest : public InvitationFromUserOf<RequestOf<DeclineInviteRequest>>
{
public:
    DeclineInviteRequest() = default;
    DeclineInviteRequest(int requestId, qint64 roomId, qint64 senderUserId)
        : InvitationFromUserOf(roomId, senderUserId, requestId)
    {
    }
};

class DeclineInviteResponse : public SimpleResponseOf<DeclineInviteResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
