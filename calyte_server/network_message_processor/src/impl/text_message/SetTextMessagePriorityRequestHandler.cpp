#include "SetTextMessagePriorityRequestHandler.h"

#include "TextMessage.h"
#include "TextMessageChange.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetTextMessagePriorityRequestHandler::SetTextMessagePriorityRequestHandler(const SetTextMessagePriorityRequest& request)
    : m_request(request)
{
}

Response* SetTextMessagePriorityRequestHandler::handle()
{
    const ResponseError error = TextMessageChange::apply(
        server(), userId(), m_request.textMessageId(), TextMessageChange::NotFoundText::WithoutFullStop,
        TextMessageChange::ReadTimes::MakeUnread, [this](TextMessage* textMessage) {
            textMessage->properties().setPriority(m_request.textMessagePriority());
        });
    return new SetTextMessagePriorityResponse(m_request.requestId(), error);
}

}  // namespace network_message_processor_impl
