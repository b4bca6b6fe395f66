#pragma once

#include "MessageBody.h"
#include "UserSerializer.h"
#include "UserSet.h"

namespace client_server_protocol {

// The users found, one per id, ascending by id. No error item and no error form.
class UsersByUserIdsResponse : public ResponseOf<UsersByUserIdsResponse, ErrorItem::Absent>
{
public:
    UsersByUserIdsResponse() = default;
    UsersByUserIdsResponse(int requestId, const UserSet& users)
        : ResponseOf(requestId, ResponseError())
        , m_users(users)
    {
    }

    const UserSet& users() const { return m_users; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::UserSerializer>, m_users));
    }

private:
    UserSet m_users;
};

}  // namespace client_server_protocol
