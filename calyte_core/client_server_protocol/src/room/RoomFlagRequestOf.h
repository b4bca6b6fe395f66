#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

enum class FlagReading {
    Required,
    // Read only from a body of exactly three items; any other length gives false, without a log.
    OnlyAtExactlyThreeItems,
};

// The body of the requests that set one flag of a room or of the requester's membership in it:
// the room id and the flag's new value. Derived names the flag by its static flagLabel. The
// request id is not part of the text.
template <typename Derived, FlagReading flagReading>
class RoomFlagRequestOf : public RequestOf<Derived, RequestText::WithoutRequestId>
{
public:
    RoomFlagRequestOf(int requestId, qint64 roomId, bool flag)
        : RequestOf<Derived, RequestText::WithoutRequestId>(requestId)
        , m_roomId(roomId)
        , m_flag(flag)
    {
    }

    qint64 roomId() const { return m_roomId; }

    static auto body()
    {
        auto flag = CALYTE_ITEM(m_flag).labelled(Derived::flagLabel);
        if constexpr (flagReading == FlagReading::OnlyAtExactlyThreeItems)
            flag = flag.whenListHasExactly(3);
        return declareBody(CALYTE_ITEM(m_roomId), flag);
    }

protected:
    using Self = RoomFlagRequestOf;

    RoomFlagRequestOf() = default;

    bool flag() const { return m_flag; }

private:
    qint64 m_roomId = 0;
    bool m_flag = false;
};

}  // namespace client_server_protocol
