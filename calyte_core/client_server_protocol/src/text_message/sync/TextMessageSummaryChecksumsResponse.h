#pragma once

#include "SummaryChecksumsOf.h"

namespace client_server_protocol {

// By room id, the SHA-1 over the room's page checksums. No error item and no error form.
class TextMessageSummaryChecksumsResponse
    : public SummaryChecksumsOf<ResponseOf<TextMessageSummaryChecksumsResponse, ErrorItem::Absent>>
{
public:
    TextMessageSummaryChecksumsResponse() = default;
    TextMessageSummaryChecksumsResponse(int requestId, const QMap<qint64, QByteArray>& roomIdToChecksumMap)
        : SummaryChecksumsOf(roomIdToChecksumMap, requestId, ResponseError())
    {
    }
};

}  // namespace client_server_protocol
