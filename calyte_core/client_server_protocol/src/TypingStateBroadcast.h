#pragma once

#include "NetworkMessage.h"

namespace client_server_protocol {

// A user types (or stopped typing) in a room; relayed to the room's other members.
class TypingStateBroadcast : public NetworkMessage
{
public:
    // The null message.
    TypingStateBroadcast();
    // editingTextMessageId and extraId: -1 for none. The server carries extraId through.
    TypingStateBroadcast(qint64 userId, qint64 roomId, bool isTyping, qint64 editingTextMessageId,
                         qint64 extraId);

    qint64 userId() const { return m_userId; }
    qint64 roomId() const { return m_roomId; }
    bool isTyping() const { return m_isTyping; }
    qint64 editingTextMessageId() const { return m_editingTextMessageId; }
    qint64 extraId() const { return m_extraId; }

    ArgList toArgs() const override;
    QString toString() const override;

    // The last two elements are optional and read as -1 when absent.
    static TypingStateBroadcast fromArgs(const ArgList& args);

private:
    qint64 m_userId = 0;
    qint64 m_roomId = 0;
    bool m_isTyping = false;
    qint64 m_editingTextMessageId = -1;
    qint64 m_extraId = 0;
};

}  // namespace client_server_protocol
