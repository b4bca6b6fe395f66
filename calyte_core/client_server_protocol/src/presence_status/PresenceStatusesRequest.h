#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the current statuses of the users visible to the requester, or of those of them whose
// ids it lists.
class PresenceStatusesRequest : public RequestOf<PresenceStatusesRequest>
{
public:
    PresenceStatusesRequest() = default;
    PresenceStatusesRequest(int requestId, const FlatSet<qint64>& userIds)
        : RequestOf(requestId)
        , m_userIds(userIds)
    {
    }

    // Empty: no restriction.
    const FlatSet<qint64>& userIds() const { return m_userIds; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userIds).optional()); }

private:
    FlatSet<qint64> m_userIds;
};

}  // namespace client_server_protocol
