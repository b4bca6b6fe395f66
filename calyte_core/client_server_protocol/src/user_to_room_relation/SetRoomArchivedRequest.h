#pragma once

#include "RoomFlagRequestOf.h"

namespace client_server_protocol {

// The requester archives the room (true) or takes it out of the archive. A body of two items, or of
// four or more, means false.
class SetRoomArchivedRequest : public RoomFlagRequestOf<SetRoomArchivedRequest, FlagReading::OnlyAtExactlyThreeItems>
{
public:
    static constexpr const char* flagLabel = "m_isRoomArchived";

    SetRoomArchivedRequest() = default;
    using RoomFlagRequestOf::RoomFlagRequestOf;

    bool isRoomArchived() const { return flag(); }
};

class SetRoomArchivedResponse : public SimpleResponseOf<SetRoomArchivedResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
