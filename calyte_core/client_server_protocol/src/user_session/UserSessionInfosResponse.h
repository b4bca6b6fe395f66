/*
 * Returns a user's session list together with the user id. Unlike the responses declared with
 * ErrorItem::Absent, it takes a ResponseError from its creator and hands it to the base.
 */
#pragma once

#include "MessageBody.h"
#include "UserSessionInfoList.h"
#include "UserSessionInfoSerializer.h"

namespace client_server_protocol {

// The sessions of the requesting user; a list that does not decode makes the body bad.
class UserSessionInfosResponse : public ResponseOf<UserSessionInfosResponse>
{
public:
    UserSessionInfosResponse() = default;
    UserSessionInfosResponse(int requestId, const ResponseError& error, qint64 userId,
                             const UserSessionInfoList& userSessionInfos)
        : ResponseOf(requestId, error)
        , m_userId(userId)
        , m_userSessionInfos(userSessionInfos)
    {
    }

    qint64 userId() const { return m_userId; }
    const UserSessionInfoList& userSessionInfos() const { return m_userSessionInfos; }

    static auto body()
    {
        // The whole list is one item, written and read by the same serializer that the session
        // events use for a single info.
        return declareBody(CALYTE_ITEM(m_userId),
                           CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::UserSessionInfoSerializer>,
                                          m_userSessionInfos));
    }

private:
    // 0 and an empty list are what a default-constructed response holds, so an empty list alone
    // does not prove success.
    qint64 m_userId = 0;
    UserSessionInfoList m_userSessionInfos;
};

}  // namespace client_server_protocol
