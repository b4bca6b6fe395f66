#pragma once

#include "EntitySyncWire.h"

namespace client_server_protocol {

// The last-modified times of a room's messages with ids in a range, both ends included.
class TextMessageIdToLastModifiedRequest : public RequestOf<TextMessageIdToLastModifiedRequest>
{
public:
    TextMessageIdToLastModifiedRequest() = default;
    TextMessageIdToLastModifiedRequest(int requestId, qint64 roomId, const EntityIdRange& textMessageIdRange)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_textMessageIdRange(textMessageIdRange)
    {
    }

    qint64 roomId() const { return m_roomId; }
    // As sent: a first id above the last is kept.
    const EntityIdRange& textMessageIdRange() const { return m_textMessageIdRange; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM_AS(IdRange, m_textMessageIdRange)); }

private:
    qint64 m_roomId = 0;
    EntityIdRange m_textMessageIdRange;
};

}  // namespace client_server_protocol
