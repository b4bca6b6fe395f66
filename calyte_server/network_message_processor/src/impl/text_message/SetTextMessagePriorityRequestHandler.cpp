/*
 * Passes TextMessageChange::apply() the edit that puts the requested priority on a stored message,
 * then answers with the error from that call, which is a default ResponseError when the message
 * was found.
 */
#include "RequestHandlerOf.h"
#include "SetTextMessagePriorityRequest.h"
#include "TextMessage.h"
#include "TextMessageChange.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Sets a message's priority; the message becomes unread for everybody but the requester.
class SetTextMessagePriorityRequestHandler : public RequestHandlerOf<SetTextMessagePriorityRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetTextMessagePriorityRequestHandler::handle()
{
    const ResponseError error = TextMessageChange::apply(
        server(), userId(), m_request.textMessageId(), TextMessageChange::NotFoundText::WithoutFullStop,
        TextMessageChange::ReadTimes::MakeUnread, [this](TextMessage* textMessage) {
            // This edits the object that apply() has looked up; the engine gets the new value only
            // when apply() calls updateTextMessage() afterwards.
            textMessage->properties().setPriority(m_request.textMessagePriority());
        });
    return new SetTextMessagePriorityResponse(m_request.requestId(), error);
}

CALYTE_REQUEST_HANDLER(SetTextMessagePriorityRequestHandler)

}  // namespace network_message_processor_impl
