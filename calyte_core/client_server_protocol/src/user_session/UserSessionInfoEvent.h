#pragma once

#include "MessageBody.h"
#include "UserSessionInfo.h"
#include "UserSessionInfoSerializer.h"

namespace client_server_protocol {

// The body of the events that carry one session's info; a record that does not decode makes the
// body bad, empty bytes read as the null info.
template <typename Derived>
class UserSessionInfoEventOf : public NetworkMessageOf<Derived>
{
public:
    const UserSessionInfo& userSessionInfo() const { return m_userSessionInfo; }

    static auto body()
    {
        return declareBody(
            CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::UserSessionInfoSerializer>, m_userSessionInfo));
    }

protected:
    using Self = UserSessionInfoEventOf;

    UserSessionInfoEventOf() = default;
    explicit UserSessionInfoEventOf(const UserSessionInfo& userSessionInfo)
        : NetworkMessageOf<Derived>(typename NetworkMessageOf<Derived>::NotNull())
        , m_userSessionInfo(userSessionInfo)
    {
    }

private:
    UserSessionInfo m_userSessionInfo;
};

}  // namespace client_server_protocol
