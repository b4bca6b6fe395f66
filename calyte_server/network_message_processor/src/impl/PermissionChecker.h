#pragma once

#include "NetworkMessage.h"
#include "Permission.h"
#include "TextMessageType.h"

#include <QtGlobal>

class Engine;

namespace network_message_processor_impl {

// May this user send this message now? One answer per message type, from a fixed table: always,
// active administrators only, one permission watcher given the ids the message names, a few
// rows decided here, and a refusal for every type the table does not list. Main thread only.
class PermissionChecker
{
public:
    PermissionChecker(qint64 userId, Engine* engine);

    Permission checkPermission(const client_server_protocol::NetworkMessage& message) const;

private:
    Permission createAttachmentPermission(qint64 roomId, qint64 textMessageId) const;
    Permission createTextMessagePermission(qint64 roomId, qint64 parentTextMessageId,
                                           const TextMessageType& textMessageType, const QString& text) const;
    Permission updateTextMessagePermission(qint64 textMessageId, const TextMessageType& textMessageType) const;
    Permission endCallPermission(qint64 roomId, qint64 callerUserId) const;
    Permission userSessionInfosPermission(qint64 targetUserId) const;
    Permission textMessageReactionPermission(qint64 textMessageId) const;
    Permission unexpectedMessagePermission(const client_server_protocol::NetworkMessage& message) const;

    qint64 m_userId;
    Engine* m_engine;
};

}  // namespace network_message_processor_impl
