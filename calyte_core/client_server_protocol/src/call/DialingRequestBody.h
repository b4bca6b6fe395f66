#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The body of the requests that start and cancel dialing: the room and the callees; the
// requester is the caller.
template <typename Derived>
class DialingRequestOf : public RequestOf<Derived>
{
public:
    qint64 roomId() const { return m_roomId; }
    const FlatSet<qint64>& calleeUserIds() const { return m_calleeUserIds; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_calleeUserIds)); }

protected:
    using Self = DialingRequestOf;

    DialingRequestOf() = default;
    DialingRequestOf(int requestId, qint64 roomId, const FlatSet<qint64>& calleeUserIds)
        : RequestOf<Derived>(requestId)
        , m_roomId(roomId)
        , m_calleeUserIds(calleeUserIds)
    {
    }

private:
    qint64 m_roomId = 0;
    FlatSet<qint64> m_calleeUserIds;
};

}  // namespace client_server_protocol
