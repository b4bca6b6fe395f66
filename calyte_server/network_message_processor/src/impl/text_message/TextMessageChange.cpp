/*
 * Carries out a single-message change as lookup, edit, read state and write back, in that order.
 * The caller's function edits a local TextMessage, so nothing reaches the engine until
 * updateTextMessage() is called with it.
 */
#include "TextMessageChange.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "EngineError.h"
#include "TextMessage.h"
#include "TextMessageEngine.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

ResponseError TextMessageChange::apply(CalyteServer* server, qint64 requesterUserId, qint64 textMessageId,
                                       NotFoundText notFoundText, ReadTimes readTimes,
                                       const std::function<void(TextMessage*)>& change)
{
    TextMessageEngine* textMessages = server->engine()->textMessageEngine();
    TextMessage textMessage = textMessages->findTextMessageByTextMessageId(textMessageId);
    // Returning before change() is called means that callers' functions need no null check of
    // their own.
    if (textMessage.isNull()) {
        return ResponseError(notFoundText == NotFoundText::Engine
                                 ? EngineError::msgTextMessageNotFoundByTextMessageId(textMessageId)
                                 : QStringLiteral("TextMessage not found by textMessageId=%1").arg(textMessageId));
    }
    change(&textMessage);
    // This comes before updateTextMessage(), so the edit and the new read state or modification
    // time are stored in one update.
    if (readTimes == ReadTimes::MakeUnread)
        textMessage.makeUnread(requesterUserId);
    else
        textMessage.setLastModifiedUtcMillis(QDateTime::currentMSecsSinceEpoch());
    textMessages->updateTextMessage(textMessage);
    return ResponseError();
}

}  // namespace network_message_processor_impl
