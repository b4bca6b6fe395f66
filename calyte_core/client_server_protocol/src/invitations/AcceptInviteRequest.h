#pragma once

#include "InvitationFromUserOf.h"

namespace client_server_protocol {

// Accepts the invitation into a room that a user sent.
class AcceptInviteRequest : public InvitationFromUserOf<RequestOf<AcceptInviteRequest>>
{
public:
    AcceptInviteRequest() = default;
    AcceptInviteRequest(int requestId, qint64 roomId, qint64 senderUserId)
        : InvitationFromUserOf(roomId, senderUserId, requestId)
    {
    }
};

class AcceptInviteResponse : public SimpleResponseOf<AcceptInviteResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
