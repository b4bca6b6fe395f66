#pragma once

#include "FlatSet.h"
#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the users of these ids; those that exist come back.
class UsersByUserIdsRequest : public RequestOf<UsersByUserIdsRequest>
{
public:
    UsersByUserIdsRequest() = default;
    UsersByUserIdsRequest(int requestId, const FlatSet<qint64>& userIds)
        : RequestOf(requestId)
        , m_userIds(userIds)
    {
    }

    const FlatSet<qint64>& userIds() const { return m_userIds; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userIds)); }

private:
    FlatSet<qint64> m_userIds;
};

}  // namespace client_server_protocol
