#pragma once

#include "AttachmentSummaryChecksumsRequest.h"
#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the attachment pages of one room. The page size is read only from a body of exactly
// three items.
class AttachmentPagesRequest : public RequestOf<AttachmentPagesRequest>
{
public:
    AttachmentPagesRequest() = default;
    AttachmentPagesRequest(int requestId, qint64 roomId, qint32 attachmentsPerPage)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_attachmentsPerPage(attachmentsPerPage)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint32 attachmentsPerPage() const { return m_attachmentsPerPage; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId),
                           CALYTE_ITEM(m_attachmentsPerPage)
                               .whenListHasExactly(3, AttachmentSummaryChecksumsRequest::kDefaultAttachmentsPerPage));
    }

private:
    qint64 m_roomId = 0;
    qint32 m_attachmentsPerPage = 0;
};

}  // namespace client_server_protocol
