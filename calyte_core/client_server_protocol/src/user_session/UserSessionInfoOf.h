#pragma once

#include "MessageBody.h"
#include "UserSessionInfo.h"
#include "UserSessionInfoSerializer.h"

#include <utility>

namespace client_server_protocol {

// The body of the events that carry one session's info; a record that does not decode makes the
// body bad, empty bytes read as the null info. Base is the message's own base.
template <typename Base>
class UserSessionInfoOf : public Base
{
public:
    const UserSessionInfo& userSessionInfo() const { return m_userSessionInfo; }

    static auto body()
    {
        return declareBody(
            CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::UserSessionInfoSerializer>, m_userSessionInfo));
    }

protected:
    using Self = UserSessionInfoOf;

    UserSessionInfoOf() = default;
    template <typename... BaseArguments>
    explicit UserSessionInfoOf(const UserSessionInfo& userSessionInfo, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_userSessionInfo(userSessionInfo)
    {
    }

private:
    UserSessionInfo m_userSessionInfo;
};

}  // namespace client_server_protocol
