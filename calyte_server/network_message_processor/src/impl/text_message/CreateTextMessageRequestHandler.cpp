#include "CalyteServer.h"
#include "CreateTextMessageRequest.h"
#include "CreateTextMessageResponse.h"
#include "Engine.h"
#include "EngineError.h"
#include "RequestHandlerOf.h"
#include "TextMessage.h"
#include "TextMessageEngine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Posts a message or a comment as the requester. A comment's parent must be a stored message of
// the same room; the client's reactions are dropped (they would speak for other users).
class CreateTextMessageRequestHandler : public RequestHandlerOf<CreateTextMessageRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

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

CALYTE_REQUEST_HANDLER(CreateTextMessageRequestHandler)

}  // namespace network_message_processor_impl
