#include "CreateTextMessageRequestHandler.h"

#include "CalyteServer.h"
#include "CreateTextMessageResponse.h"
#include "Engine.h"
#include "EngineError.h"
#include "TextMessage.h"
#include "TextMessageEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

CreateTextMessageRequestHandler::CreateTextMessageRequestHandler(const CreateTextMessageRequest& request)
    : m_request(request)
{
}

Response* CreateTextMessageRequestHandler::handle()
{
    TextMessageEngine* textMessages = server()->engine()->textMessageEngine();
    const qint64 parentTextMessageId = m_request.parentTextMessageId();
    if (TextMessage::isParentTextMessageIdDefined(parentTextMessageId)) {
        // A comment on another room's message would outlive that message and point its readers
        // to a room they may not read.
        const TextMessage parent = textMessages->findTextMessageByTextMessageId(parentTextMessageId);
        if (parent.isNull() || parent.roomId() != m_request.roomId())
            return new CreateTextMessageResponse(
                m_request.requestId(),
                ResponseError(EngineError::msgTextMessageNotFoundByTextMessageId(parentTextMessageId)));
    }
    TextMessageProperties properties = TextMessageProperties::fromByteArray(m_request.properties());
    // Reactions carry user ids: the author cannot bring other users' reactions along.
    properties.setTextMessageUserReactions(TextMessageUserReactions());
    // The engine makes the requester the author and the only reader; -1 when it refuses.
    const qint64 createdTextMessageId =
        textMessages->createTextMessage(userId(), m_request.roomId(), parentTextMessageId, m_request.textMessageType(),
                                        m_request.textMarkupType(), m_request.text(), properties);
    return new CreateTextMessageResponse(m_request.requestId(), createdTextMessageId);
}

}  // namespace network_message_processor_impl
