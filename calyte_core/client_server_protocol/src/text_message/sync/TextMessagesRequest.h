#pragma once

#include "EntitySyncWire.h"

namespace client_server_protocol {

// The messages to fetch, by id; the ids travel as raw 8-byte values.
class TextMessagesRequest : public RequestOf<TextMessagesRequest>
{
public:
    TextMessagesRequest() = default;
    TextMessagesRequest(int requestId, const FlatSet<qint64>& textMessageIds)
        : RequestOf(requestId)
        , m_textMessageIds(textMessageIds)
    {
    }

    const FlatSet<qint64>& textMessageIds() const { return m_textMessageIds; }

    static auto body() { return declareBody(CALYTE_ITEM_AS(RawIdSet, m_textMessageIds).shownBySize()); }

private:
    FlatSet<qint64> m_textMessageIds;
};

}  // namespace client_server_protocol
