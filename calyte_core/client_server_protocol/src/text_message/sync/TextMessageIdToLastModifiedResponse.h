/*
 * Answers a range query on one room with a map from message id to last-modified time. The room id
 * and the requested range travel back along with the map, so the answer can be understood without
 * the request at hand. The constructor fills the three members, and the body lists them in wire
 * order.
 */
#pragma once

#include "EntityIdToLastModifiedMap.h"
#include "EntitySyncWire.h"
#include "NetworkMessageUtil.h"

namespace client_server_protocol {

// The room's messages with ids in the requested range and their last-modified times, as raw
// 16-byte entries. No error item and no error form.
class TextMessageIdToLastModifiedResponse
    : public ResponseOf<TextMessageIdToLastModifiedResponse, ErrorItem::Absent>
{
public:
    TextMessageIdToLastModifiedResponse() = default;
    TextMessageIdToLastModifiedResponse(int requestId, qint64 roomId, const EntityIdRange& requestedTextMessageIdRange,
                                        const EntityIdToLastModifiedMap& textMessageIdToLastModifiedMap)
        : ResponseOf(requestId, ResponseError())
        , m_roomId(roomId)
        , m_requestedTextMessageIdRange(requestedTextMessageIdRange)
        , m_textMessageIdToLastModifiedMap(textMessageIdToLastModifiedMap)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const EntityIdRange& requestedTextMessageIdRange() const { return m_requestedTextMessageIdRange; }
    // At 16 bytes an entry, 1,000 messages take 16,000 bytes of entries.
    const EntityIdToLastModifiedMap& textMessageIdToLastModifiedMap() const { return m_textMessageIdToLastModifiedMap; }

    // Item order is part of the protocol: swapping two items here changes the layout that the
    // other end has to read.
    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM_AS(IdRange, m_requestedTextMessageIdRange),
                           CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::NetworkMessageUtil>,
                                          m_textMessageIdToLastModifiedMap));
    }

private:
    qint64 m_roomId = 0;
    EntityIdRange m_requestedTextMessageIdRange;
    EntityIdToLastModifiedMap m_textMessageIdToLastModifiedMap;
};

}  // namespace client_server_protocol
