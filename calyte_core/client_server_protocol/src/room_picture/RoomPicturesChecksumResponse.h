/*
 * Carries the checksum bytes that answer a RoomPicturesChecksumRequest. The bytes are the only
 * item body() declares here, and the constructor hands ResponseOf a default ResponseError because
 * this response has no error of its own to report.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// No error item and no error form.
class RoomPicturesChecksumResponse : public ResponseOf<RoomPicturesChecksumResponse, ErrorItem::Absent>
{
public:
    RoomPicturesChecksumResponse() = default;
    RoomPicturesChecksumResponse(int requestId, const QByteArray& roomPicturesChecksum)
        : ResponseOf(requestId, ResponseError())
        , m_roomPicturesChecksum(roomPicturesChecksum)
    {
    }

    const QByteArray& roomPicturesChecksum() const { return m_roomPicturesChecksum; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomPicturesChecksum)); }

private:
    QByteArray m_roomPicturesChecksum;
};

}  // namespace client_server_protocol
