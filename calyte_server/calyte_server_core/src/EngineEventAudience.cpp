/*
 * Looks a room up by binary search, which needs the rooms in ascending order; a search for 6 among
 * 4 and 9 stops at 9, so the id found is compared as well.
 */
#include "EngineEventAudience.h"

#include <algorithm>

const EngineEventAudience::Room* EngineEventAudience::room(qint64 roomId) const
{
    const auto found = std::lower_bound(rooms.cbegin(), rooms.cend(), roomId,
                                        [](const Room& room, qint64 id) { return room.roomId < id; });
    return found != rooms.cend() && found->roomId == roomId ? &*found : nullptr;
}

TcpConnectionList EngineEventAudience::connectionsOfRoom(qint64 roomId) const
{
    const Room* found = room(roomId);
    return found != nullptr ? found->recipients.connections : TcpConnectionList();
}
