/*
 * Asks for the newest messages of one room, bounded below by a message id and in number by a
 * limit. The request id goes to the base, while the other three values are kept here and listed in
 * the body.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The newest messages of a room among those with an id above the given one, at most the limit.
class LatestTextMessagesInRoomRequest : public RequestOf<LatestTextMessagesInRoomRequest>
{
public:
    LatestTextMessagesInRoomRequest() = default;
    LatestTextMessagesInRoomRequest(int requestId, qint64 roomId, qint64 greaterThanTextMessageId,
                                    int maxTextMessagesLimit)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_greaterThanTextMessageId(greaterThanTextMessageId)
        , m_maxTextMessagesLimit(maxTextMessagesLimit)
    {
    }

    qint64 roomId() const { return m_roomId; }
    // Exclusive: with 100 given, message 101 qualifies and 100 does not.
    qint64 greaterThanTextMessageId() const { return m_greaterThanTextMessageId; }
    // No range is declared for it, so 0 and negative values reach the user of this getter.
    int maxTextMessagesLimit() const { return m_maxTextMessagesLimit; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_greaterThanTextMessageId),
                           CALYTE_ITEM(m_maxTextMessagesLimit));
    }

private:
    qint64 m_roomId = 0;
    qint64 m_greaterThanTextMessageId = 0;
    qint32 m_maxTextMessagesLimit = 0;
};

}  // namespace client_server_protocol
