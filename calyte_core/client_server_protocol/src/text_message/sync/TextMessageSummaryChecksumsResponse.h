#pragma once

#include "MessageBody.h"
#include "NetworkMessageUtil.h"

#include <QMap>

namespace client_server_protocol {

// By room id, the SHA-1 over the room's page checksums. No error item and no error form.
class TextMessageSummaryChecksumsResponse
    : public ResponseOf<TextMessageSummaryChecksumsResponse, ErrorItem::Absent>
{
public:
    TextMessageSummaryChecksumsResponse() = default;
    TextMessageSummaryChecksumsResponse(int requestId, const QMap<qint64, QByteArray>& roomIdToChecksumMap)
        : ResponseOf(requestId, ResponseError())
        , m_roomIdToChecksumMap(roomIdToChecksumMap)
    {
    }

    const QMap<qint64, QByteArray>& roomIdToChecksumMap() const { return m_roomIdToChecksumMap; }

    static auto body()
    {
        return declareBody(
            CALYTE_ITEM_AS(Serialized<client_server_protocol_impl::NetworkMessageUtil>, m_roomIdToChecksumMap));
    }

private:
    QMap<qint64, QByteArray> m_roomIdToChecksumMap;
};

}  // namespace client_server_protocol
