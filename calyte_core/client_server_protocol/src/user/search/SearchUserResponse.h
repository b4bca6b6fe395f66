#pragma once

#include "MessageBody.h"
#include "UserList.h"
#include "UserSerializer.h"

namespace client_server_protocol {

// The users found, in search order, which reading keeps. No error item and no error form.
class SearchUserResponse : public ResponseOf<SearchUserResponse, ErrorItem::Absent>
{
public:
    SearchUserResponse() = default;
    SearchUserResponse(int requestId, const UserList& foundUsers)
        : ResponseOf(requestId, ResponseError())
        , m_foundUsers(foundUsers)
    {
    }

    const UserList& foundUsers() const { return m_foundUsers; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::UserSerializer>, m_foundUsers));
    }

private:
    UserList m_foundUsers;
};

}  // namespace client_server_protocol
