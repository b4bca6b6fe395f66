/*
 * Supplies the edit for one message property and leaves finding, marking and storing the message
 * to TextMessageChange::apply(), whose error is copied into the response for the requester.
 */
#include "RequestHandlerOf.h"
#include "SetIssueTypeRequest.h"
#include "TextMessage.h"
#include "TextMessageChange.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Sets a message's issue type; the message becomes unread for everybody but the requester.
class SetIssueTypeRequestHandler : public RequestHandlerOf<SetIssueTypeRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetIssueTypeRequestHandler::handle()
{
    // apply() calls the lambda before it returns and does not keep it, so capturing this is enough
    // to reach m_request.
    const ResponseError error = TextMessageChange::apply(
        server(), userId(), m_request.textMessageId(), TextMessageChange::NotFoundText::WithoutFullStop,
        TextMessageChange::ReadTimes::MakeUnread, [this](TextMessage* textMessage) {
            textMessage->properties().setIssueType(m_request.issueType());
        });
    return new SetIssueTypeResponse(m_request.requestId(), error);
}

CALYTE_REQUEST_HANDLER(SetIssueTypeRequestHandler)

}  // namespace network_message_processor_impl
