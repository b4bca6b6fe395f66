#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// One encoded frame of the sender's shared screen in a room; the bytes are passed on as they are.
class SendScreenVideoFrameRequest : public RequestOf<SendScreenVideoFrameRequest>
{
public:
    SendScreenVideoFrameRequest() = default;
    SendScreenVideoFrameRequest(int requestId, qint64 roomId, const QByteArray& screenVideoFrameData)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_screenVideoFrameData(screenVideoFrameData)
    {
    }

    qint64 roomId() const { return m_roomId; }
    const QByteArray& screenVideoFrameData() const { return m_screenVideoFrameData; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_screenVideoFrameData).shownBySize(".length()"));
    }

private:
    qint64 m_roomId = -1;
    QByteArray m_screenVideoFrameData;
};

class SendScreenVideoFrameResponse : public SimpleResponseOf<SendScreenVideoFrameResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
