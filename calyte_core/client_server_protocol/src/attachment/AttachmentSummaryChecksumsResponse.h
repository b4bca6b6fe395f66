#pragma once

#include "MessageBody.h"
#include "NetworkMessageUtil.h"

#include <QByteArray>
#include <QMap>

namespace client_server_protocol {

// Room id to the room's summary checksum, for every room of the requester. No error item and no
// error form.
class AttachmentSummaryChecksumsResponse
    : public ResponseOf<AttachmentSummaryChecksumsResponse, ErrorItem::Absent>
{
public:
    AttachmentSummaryChecksumsResponse() = default;
    AttachmentSummaryChecksumsResponse(int requestId, const QMap<qint64, QByteArray>& roomIdToChecksumMap)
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
