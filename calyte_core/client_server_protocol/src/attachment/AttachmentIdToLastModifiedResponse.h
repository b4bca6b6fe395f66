/*
 * Answers with a map from attachment id to last-modified time, together with the room and the
 * range that the map covers. A receiver needs all three, since the map alone does not show which
 * ids were looked at.
 */
#pragma once

#include "EntityIdRange.h"
#include "EntitySyncWire.h"
#include "EntityIdToLastModifiedMap.h"
#include "MessageBody.h"
#include "NetworkMessageUtil.h"

namespace client_server_protocol {

// The last-modified times of a room's attachments inside the requested range, both ends
// included. No error item and no error form.
class AttachmentIdToLastModifiedResponse : public ResponseOf<AttachmentIdToLastModifiedResponse, ErrorItem::Absent>
{
public:
    AttachmentIdToLastModifiedResponse() = default;
    AttachmentIdToLastModifiedResponse(int requestId, qint64 roomId, const EntityIdRange& requestedAttachmentIdRange,
                                       const EntityIdToLastModifiedMap& attachmentIdToLastModifiedMap)
        : ResponseOf(requestId, ResponseError())
        , m_roomId(roomId)
        , m_requestedAttachmentIdRange(requestedAttachmentIdRange)
        , m_attachmentIdToLastModifiedMap(attachmentIdToLastModifiedMap)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const EntityIdRange& requestedAttachmentIdRange() const { return m_requestedAttachmentIdRange; }
    const EntityIdToLastModifiedMap& attachmentIdToLastModifiedMap() const { return m_attachmentIdToLastModifiedMap; }

    static auto body()
    {
        // Room and range come first, in the order in which the request declares them. The map is
        // packed and unpacked by NetworkMessageUtil, so a change to its format there changes this
        // message too.
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM_AS(IdRange, m_requestedAttachmentIdRange),
                           CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::NetworkMessageUtil>,
                                          m_attachmentIdToLastModifiedMap));
    }

private:
    qint64 m_roomId = 0;
    // Gives absent ids a meaning: with a range of 10 to 20 and a map holding 12 and 15, id 17 was
    // covered but has no entry, while id 25 was not covered.
    EntityIdRange m_requestedAttachmentIdRange;
    EntityIdToLastModifiedMap m_attachmentIdToLastModifiedMap;
};

}  // namespace client_server_protocol
