/*
 * Carries the status a user picked as the one item that body() declares; the request id is held by
 * the base class. The paired response adds no fields, so it does not repeat the status that was
 * set.
 */
#pragma once

#include "MessageBody.h"
#include "PresenceStatus.h"

namespace client_server_protocol {

// The status the requesting user chose.
class SetPresenceStatusRequest : public RequestOf<SetPresenceStatusRequest>
{
public:
    SetPresenceStatusRequest() = default;
    SetPresenceStatusRequest(int requestId, PresenceStatus presenceStatus)
        : RequestOf(requestId)
        , m_presenceStatus(presenceStatus)
    {
    }

    PresenceStatus presenceStatus() const { return m_presenceStatus; }

    // The item is bound to the member itself, so a change of the member's type also changes what
    // goes over the wire.
    static auto body() { return declareBody(CALYTE_ITEM(m_presenceStatus)); }

private:
    PresenceStatus m_presenceStatus;
};

class SetPresenceStatusResponse : public SimpleResponseOf<SetPresenceStatusResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
