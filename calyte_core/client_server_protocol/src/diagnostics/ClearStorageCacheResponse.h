#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The memory the server process used just before and just after its storage cache was emptied.
// No error item and no error form.
class ClearStorageCacheResponse : public ResponseOf<ClearStorageCacheResponse, ErrorItem::Absent>
{
public:
    ClearStorageCacheResponse() = default;
    ClearStorageCacheResponse(int requestId, qint64 ramUseInBytesBefore, qint64 ramUseInBytesAfter)
        : ResponseOf(requestId, ResponseError())
        , m_ramUseInBytesBefore(ramUseInBytesBefore)
        , m_ramUseInBytesAfter(ramUseInBytesAfter)
    {
    }

    qint64 ramUseInBytesBefore() const { return m_ramUseInBytesBefore; }
    qint64 ramUseInBytesAfter() const { return m_ramUseInBytesAfter; }

    static auto body() { return declareBody(CALYTE_ITEM(m_ramUseInBytesBefore), CALYTE_ITEM(m_ramUseInBytesAfter)); }

private:
    qint64 m_ramUseInBytesBefore = 0;
    qint64 m_ramUseInBytesAfter = 0;
};

}  // namespace client_server_protocol
