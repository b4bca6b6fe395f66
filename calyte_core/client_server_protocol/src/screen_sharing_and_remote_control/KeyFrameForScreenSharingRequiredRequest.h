/*
 * Carries a viewer's wish for a key frame, naming the room and the publisher, and declares the
 * plain response to it. The request's two ids travel as the items of body(); the response adds no
 * items.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// A viewer asks m_screenPublisherUserId for a key frame of his sharing in the room.
class KeyFrameForScreenSharingRequiredRequest : public RequestOf<KeyFrameForScreenSharingRequiredRequest>
{
public:
    KeyFrameForScreenSharingRequiredRequest() = default;
    // Both ids are qint64, so the compiler accepts them swapped; the room comes first, as in
    // body().
    KeyFrameForScreenSharingRequiredRequest(int requestId, qint64 roomId, qint64 screenPublisherUserId)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_screenPublisherUserId(screenPublisherUserId)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 screenPublisherUserId() const { return m_screenPublisherUserId; }

    static auto body() { return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_screenPublisherUserId)); }

private:
    qint64 m_roomId = -1;
    qint64 m_screenPublisherUserId = -1;
};

class KeyFrameForScreenSharingRequiredResponse : public SimpleResponseOf<KeyFrameForScreenSharingRequiredResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
