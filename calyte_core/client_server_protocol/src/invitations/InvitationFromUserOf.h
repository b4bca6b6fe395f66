#pragma once

#include "MessageBody.h"

#include <utility>

namespace client_server_protocol {

// The body of the invitation messages that name the room and the inviting user. Base is the
// message's own base.
template <typename Base>
class InvitationFromUserOf : public Base
{
public:
    qint64 roomId() const { return m_roomId; }
    qint64 senderUserId() const { return m_senderUserId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_senderUserId)); }

protected:
    using Self = InvitationFromUserOf;

    InvitationFromUserOf() = default;
    template <typename... BaseArguments>
    InvitationFromUserOf(qint64 roomId, qint64 senderUserId, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_roomId(roomId)
        , m_senderUserId(senderUserId)
    {
    }

private:
    qint64 m_roomId = 0;
    qint64 m_senderUserId = 0;
};

}  // namespace client_server_protocol
