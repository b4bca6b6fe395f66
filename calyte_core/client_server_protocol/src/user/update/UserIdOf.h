#pragma once

#include "MessageBody.h"

#include <utility>

namespace client_server_protocol {

// The body of the messages that name one user account and nothing else. Base is the message's
// own base.
template <typename Base>
class UserIdOf : public Base
{
public:
    qint64 userId() const { return m_userId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userId)); }

protected:
    using Self = UserIdOf;

    UserIdOf() = default;
    template <typename... BaseArguments>
    explicit UserIdOf(qint64 userId, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_userId(userId)
    {
    }

private:
    qint64 m_userId = 0;
};

}  // namespace client_server_protocol
