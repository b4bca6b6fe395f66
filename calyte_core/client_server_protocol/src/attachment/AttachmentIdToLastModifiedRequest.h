/*
 * Carries a room id and a range of attachment ids; the constructor fills both, and body() declares
 * how they travel.
 */
#pragma once

#include "EntityIdRange.h"
#include "EntitySyncWire.h"
#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the last-modified times of a room's attachments whose ids lie in the range.
class AttachmentIdToLastModifiedRequest : public RequestOf<AttachmentIdToLastModifiedRequest>
{
public:
    AttachmentIdToLastModifiedRequest() = default;
    AttachmentIdToLastModifiedRequest(int requestId, qint64 roomId, const EntityIdRange& attachmentIdRange)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_attachmentIdRange(attachmentIdRange)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const EntityIdRange& attachmentIdRange() const { return m_attachmentIdRange; }

    static auto body()
    {
        // The items stand in message order, so swapping them would break peers that still use this
        // order. IdRange supplies the wire form of the range.
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM_AS(IdRange, m_attachmentIdRange));
    }

private:
    qint64 m_roomId = 0;
    EntityIdRange m_attachmentIdRange;
};

}  // namespace client_server_protocol
