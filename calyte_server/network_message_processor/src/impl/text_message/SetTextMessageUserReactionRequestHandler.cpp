#include "SetTextMessageUserReactionRequestHandler.h"

#include "TextMessage.h"
#include "TextMessageChange.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetTextMessageUserReactionRequestHandler::SetTextMessageUserReactionRequestHandler(
    const SetTextMessageUserReactionRequest& request)
    : m_request(request)
{
}

Response* SetTextMessageUserReactionRequestHandler::handle()
{
    const ResponseError error = TextMessageChange::apply(
        server(), userId(), m_request.textMessageId(), TextMessageChange::NotFoundText::Engine,
        TextMessageChange::ReadTimes::Keep, [this](TextMessage* textMessage) {
            textMessage->properties().textMessageUserReactions().toggleUserReaction(userId(),
                                                                                    m_request.reactionUnicodeText());
        });
    return new SetTextMessageUserReactionResponse(m_request.requestId(), error);
}

}  // namespace network_message_processor_impl
