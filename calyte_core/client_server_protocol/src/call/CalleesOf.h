#pragma once

#include "MessageBody.h"

#include <utility>

namespace client_server_protocol {

// The body of the requests that start and cancel dialing: the room and the callees; the
// requester is the caller. Base is the message's own base.
template <typename Base>
class CalleesOf : public Base
{
public:
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& calleeUserIds() const { return m_calleeUserIds; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_calleeUserIds)); }

protected:
    using Self = CalleesOf;

    CalleesOf() = default;
    template <typename... BaseArguments>
    CalleesOf(qint64 roomId, const FlatSet<qint64>& calleeUserIds, BaseArguments&&... baseArguments)
        : Base(std::forward<BaseArguments>(baseArguments)...)
        , m_roomId(roomId)
        , m_calleeUserIds(calleeUserIds)
    {
    }

private:
    qint64 m_roomId = 0;
    FlatSet<qint64> m_calleeUserIds;
};

}  // namespace client_server_protocol
