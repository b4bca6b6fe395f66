/*
 * Pairs the request that names a room and the user to invite with a response that adds nothing to
 * its base.
 */
#pragma once

#include "InvitationToUserOf.h"

namespace client_server_protocol {

// Invites a user into a room.
class SendInviteRequest : public InvitationToUserOf<RequestOf<SendInviteRequest>>
{
public:
    SendInviteRequest() = default;
    // The request id goes last, as the base forwards it to RequestOf.
    SendInviteRequest(int requestId, qint64 roomId, qint64 recipientUserId)
        : InvitationToUserOf(roomId, recipientUserId, requestId)
    {
    }
};

class SendInviteResponse : public SimpleResponseOf<SendInviteResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
