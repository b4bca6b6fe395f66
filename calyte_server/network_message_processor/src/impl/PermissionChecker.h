#pragma once

#include "NetworkMessage.h"
#include "Permission.h"
#include "PermissionOutcome.h"
#include "TextMessageType.h"

#include <QtGlobal>

class Engine;

namespace network_message_processor_impl {

struct RequestRow;

// May this user send this message now? The answer of the rule in the message type's row
// (RequestRows.h), and a refusal for every type without one. Main thread only.
class PermissionChecker
{
public:
    PermissionChecker(qint64 userId, Engine* engine);

    Permission checkPermission(const client_server_protocol::NetworkMessage& message) const;
    // With the message type's row looked up already.
    Permission checkPermission(const client_server_protocol::NetworkMessage& message, const RequestRow& row) const;

    qint64 userId() const { return m_userId; }
    Engine* engine() const { return m_engine; }

    // The rules of the rows that take more than one watcher.
    Permission createAttachmentPermission(qint64 roomId, qint64 textMessageId) const;
    Permission createTextMessagePermission(qint64 roomId, qint64 parentTextMessageId,
                                           const TextMessageType& textMessageType, const QString& text) const;
    Permission updateTextMessagePermission(qint64 textMessageId, const TextMessageType& textMessageType) const;
    Permission endCallPermission(qint64 roomId, qint64 callerUserId) const;
    Permission userSessionInfosPermission(qint64 targetUserId) const;
    Permission textMessageReactionPermission(qint64 textMessageId) const;
    Permission textMessagesInRoomPermission(qint64 roomId, qint64 parentTextMessageId) const;
    // Logged: a client sent what it has no business sending.
    Permission unexpectedMessagePermission(const client_server_protocol::NetworkMessage& message) const;

    // The rule of the row, and for the Web API also that every message a read mark or a message
    // read names exists and lies in a room of the requester (natively every user may send them),
    // and that the other user of a new private room exists.
    Permission checkWebApiPermission(const client_server_protocol::NetworkMessage& message,
                                     const RequestRow& row) const;

    // The permission as the Web API answers it: a denial by the cause it names, with its reason
    // as a client may read it.
    static PermissionOutcome outcomeOf(const Permission& permission);

private:
    qint64 m_userId;
    Engine* m_engine;
};

}  // namespace network_message_processor_impl
