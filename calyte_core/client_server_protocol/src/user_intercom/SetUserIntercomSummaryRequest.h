/*
 * Holds the request in which a session states its intercom rooms, and its plain response. The four
 * sets pass from the constructor through the members to the body in one fixed order: listen, talk,
 * watch, stream. The body has no user id item.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The requesting session's intercom rooms: where it listens, talks, watches camera video and
// streams its camera. Four empty sets clear them.
class SetUserIntercomSummaryRequest : public RequestOf<SetUserIntercomSummaryRequest>
{
public:
    SetUserIntercomSummaryRequest() = default;
    // The four sets share one type, so the compiler does not notice swapped arguments. For
    // example, {5}, {5}, {}, {} listens and talks in room 5 without video.
    SetUserIntercomSummaryRequest(int requestId, const FlatSet<qint64>& listenInRoomIds,
                                  const FlatSet<qint64>& talkToRoomIds, const FlatSet<qint64>& watchVideoInRoomIds,
                                  const FlatSet<qint64>& streamVideoToRoomIds)
        : RequestOf(requestId)
        , m_listenInRoomIds(listenInRoomIds)
        , m_talkToRoomIds(talkToRoomIds)
        , m_watchVideoInRoomIds(watchVideoInRoomIds)
        , m_streamVideoToRoomIds(streamVideoToRoomIds)
    {
    }

    const FlatSet<qint64>& listenInRoomIds() const { return m_listenInRoomIds; }
    const FlatSet<qint64>& talkToRoomIds() const { return m_talkToRoomIds; }
    const FlatSet<qint64>& watchVideoInRoomIds() const { return m_watchVideoInRoomIds; }
    const FlatSet<qint64>& streamVideoToRoomIds() const { return m_streamVideoToRoomIds; }

    static auto body()
    {
        // The same order as the room sets in UserIntercomSummaryItems: audio in, audio out, camera
        // in, camera out.
        return declareBody(CALYTE_ITEM(m_listenInRoomIds), CALYTE_ITEM(m_talkToRoomIds),
                           CALYTE_ITEM(m_watchVideoInRoomIds), CALYTE_ITEM(m_streamVideoToRoomIds));
    }

private:
    FlatSet<qint64> m_listenInRoomIds;
    FlatSet<qint64> m_talkToRoomIds;
    FlatSet<qint64> m_watchVideoInRoomIds;
    FlatSet<qint64> m_streamVideoToRoomIds;
};

class SetUserIntercomSummaryResponse : public SimpleResponseOf<SetUserIntercomSummaryResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
