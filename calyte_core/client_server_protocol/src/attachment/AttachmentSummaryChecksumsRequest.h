#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the summary checksum of every room of the requester, its attachments cut into pages
// of m_attachmentsPerPage entries. The page size is read only from a body of exactly two items.
class AttachmentSummaryChecksumsRequest : public RequestOf<AttachmentSummaryChecksumsRequest>
{
public:
    // The page size of a body that carries none.
    static constexpr qint32 kDefaultAttachmentsPerPage = 10;

    AttachmentSummaryChecksumsRequest() = default;
    AttachmentSummaryChecksumsRequest(int requestId, qint32 attachmentsPerPage)
        : RequestOf(requestId)
        , m_attachmentsPerPage(attachmentsPerPage)
    {
    }

    qint32 attachmentsPerPage() const { return m_attachmentsPerPage; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_attachmentsPerPage).whenListHasExactly(2, kDefaultAttachmentsPerPage));
    }

private:
    qint32 m_attachmentsPerPage = 0;
};

}  // namespace client_server_protocol
