#include "RequestHandlerOf.h"
#include "SetTextMessageUserReactionRequest.h"
#include "TextMessage.h"
#include "TextMessageChange.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Sets, replaces or (the same text again) removes the requester's reaction to a message; who has
// read the message stays as it was.
class SetTextMessageUserReactionRequestHandler : public RequestHandlerOf<SetTextMessageUserReactionRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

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

CALYTE_REQUEST_HANDLER(SetTextMessageUserReactionRequestHandler)

}  // namespace network_message_processor_impl
