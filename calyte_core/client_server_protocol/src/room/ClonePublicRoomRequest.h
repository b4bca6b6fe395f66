/*
 * Asks for a copy of a public room, naming the source by id and the copy by its new name. Both
 * values pass through unchecked, so an empty name or the default id 0 is carried as it stands.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Copies a public room under a new name.
class ClonePublicRoomRequest : public RequestOf<ClonePublicRoomRequest, RequestText::WithoutRequestId>
{
public:
    ClonePublicRoomRequest() = default;
    ClonePublicRoomRequest(int requestId, qint64 roomIdToBeCloned, const QString& clonedRoomName)
        : RequestOf(requestId)
        , m_roomIdToBeCloned(roomIdToBeCloned)
        , m_clonedRoomName(clonedRoomName)
    {
    }

    qint64 roomIdToBeCloned() const { return m_roomIdToBeCloned; }
    const QString& clonedRoomName() const { return m_clonedRoomName; }

    static auto body()
    {
        // Sender and receiver share this order: source id first, then the name.
        return declareBody(CALYTE_ITEM(m_roomIdToBeCloned), CALYTE_ITEM(m_clonedRoomName));
    }

private:
    qint64 m_roomIdToBeCloned = 0;
    QString m_clonedRoomName;
};

}  // namespace client_server_protocol
