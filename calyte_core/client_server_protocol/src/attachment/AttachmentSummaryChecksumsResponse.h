#pragma once

#include "SummaryChecksumsOf.h"

namespace client_server_protocol {

// Room id to the room's summary checksum, for every room of the requester. No error item and no error form.
class AttachmentSummaryChecksumsResponse
    : public SummaryChecksumsOf<ResponseOf<AttachmentSummaryChecksumsResponse, ErrorItem::Absent>>
{
public:
    AttachmentSummaryChecksumsResponse() = default;
    AttachmentSummaryChecksumsResponse(int requestId, const QMap<qint64, QByteArray>& roomIdToChecksumMap)
        : SummaryChecksumsOf(roomIdToChecksumMap, requestId, ResponseError())
    {
    }
};

}  // namespace client_server_protocol
