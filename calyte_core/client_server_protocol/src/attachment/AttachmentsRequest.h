#pragma once

#include "EntitySyncWire.h"
#include "FlatSet.h"
#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the attachment records of these ids, packed as raw 8-byte ids; the Web API sends it
// with one id.
class AttachmentsRequest : public RequestOf<AttachmentsRequest>
{
public:
    AttachmentsRequest() = default;
    AttachmentsRequest(int requestId, const FlatSet<qint64>& attachmentIds)
        : RequestOf(requestId)
        , m_attachmentIds(attachmentIds)
    {
    }

    const FlatSet<qint64>& attachmentIds() const { return m_attachmentIds; }

    static auto body() { return declareBody(CALYTE_ITEM_AS(RawIdSet, m_attachmentIds).shownBySize()); }

private:
    FlatSet<qint64> m_attachmentIds;
};

}  // namespace client_server_protocol
