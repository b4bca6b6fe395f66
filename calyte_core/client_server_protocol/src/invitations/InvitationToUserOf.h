#pragma once

#include "MessageBody.h"

#include <utility>

namespace client_server_protocol {

// The body of the invitation messages that name the room and the invited user. Base is the
// message's own base.
template <typename Base>
class InvitationToUserOf : public Base
{
public:
    qint64 roomId() const { return m_roomId; }
    qint64 recipientUserId() const { return m_recipientUserId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_recipientUserId)); }

protected:
    using Self = InvitationToUserOf;

    InvitationToUserOf() = default;
    template <typename... BaseArguments>
    InvitationToUserOf(qint64 roomId, qint64 recipientUserId, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_roomId(roomId)
        , m_recipientUserId(recipientUserId)
    {
    }

private:
    qint64 m_roomId = 0;
    qint64 m_recipientUserId = 0;
};

}  // namespace client_server_protocol
