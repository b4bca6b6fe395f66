#pragma once

#include "MessageBody.h"
#include "MessageFetchDirection.h"

namespace client_server_protocol::message_body::wire {

// The direction as a Bool, true for Next.
struct FetchDirection
{
    static constexpr int width = 1;
    static void write(ArgList* args, MessageFetchDirection direction)
    {
        args->appendBool(direction == MessageFetchDirection::Next);
    }
    static bool read(ArgReader* reader, MessageFetchDirection* direction)
    {
        *direction = reader->nextBool() ? MessageFetchDirection::Next : MessageFetchDirection::Previous;
        return true;
    }
};

}  // namespace client_server_protocol::message_body::wire

namespace client_server_protocol {

// A page of a room's messages next to a boundary message, which is not part of it. The parent
// (0: the main thread; else the top-level message whose comments are listed) is not carried on
// the wire: a decoded request lists the main thread.
class TextMessagesInRoomRequest : public RequestOf<TextMessagesInRoomRequest>
{
public:
    TextMessagesInRoomRequest() = default;
    TextMessagesInRoomRequest(int requestId, qint64 roomId, qint64 parentTextMessageId, qint64 boundaryTextMessageId,
                              int maxTextMessagesLimit, MessageFetchDirection direction)
        : RequestOf(requestId)
        , m_roomId(roomId)
        , m_parentTextMessageId(parentTextMessageId)
        , m_boundaryTextMessageId(boundaryTextMessageId)
        , m_maxTextMessagesLimit(maxTextMessagesLimit)
        , m_direction(direction)
    {
    }

    qint64 roomId() const { return m_roomId; }
    qint64 parentTextMessageId() const { return m_parentTextMessageId; }
    qint64 boundaryTextMessageId() const { return m_boundaryTextMessageId; }
    int maxTextMessagesLimit() const { return m_maxTextMessagesLimit; }
    MessageFetchDirection direction() const { return m_direction; }

    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_roomId), CALYTE_ITEM(m_boundaryTextMessageId),
                           CALYTE_ITEM(m_maxTextMessagesLimit), CALYTE_ITEM_AS(FetchDirection, m_direction));
    }

    // The parent among the items, the direction by name.
    QString toString() const override;

private:
    qint64 m_roomId = 0;
    qint64 m_parentTextMessageId = 0;
    qint64 m_boundaryTextMessageId = 0;
    qint32 m_maxTextMessagesLimit = 0;
    MessageFetchDirection m_direction = MessageFetchDirection::Previous;
};

}  // namespace client_server_protocol
