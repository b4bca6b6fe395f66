#pragma once

#include "MessageBody.h"

#include <utility>

namespace client_server_protocol {

// The body of the messages that name a call by its room and its caller alone. Base is the
// message's own base.
template <typename Base>
class RoomCallerOf : public Base
{
public:
    qint64 roomId() const { return m_roomId; }
    qint64 callerUserId() const { return m_callerUserId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_callerUserId)); }

protected:
    using Self = RoomCallerOf;

    RoomCallerOf() = default;
    template <typename... BaseArguments>
    RoomCallerOf(qint64 roomId, qint64 callerUserId, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_roomId(roomId)
        , m_callerUserId(callerUserId)
    {
    }

private:
    qint64 m_roomId = 0;
    qint64 m_callerUserId = 0;
};

}  // namespace client_server_protocol
