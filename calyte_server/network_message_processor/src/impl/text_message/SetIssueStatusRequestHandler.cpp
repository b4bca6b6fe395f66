/*
 * Changes one property of a stored message by giving TextMessageChange::apply() the edit as a
 * lambda; the lookup, the read state and the write back happen there, and its result becomes the
 * response's error.
 */
#include "RequestHandlerOf.h"
#include "SetIssueStatusRequest.h"
#include "TextMessage.h"
#include "TextMessageChange.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Sets a message's issue status; the message becomes unread for everybody but the requester.
class SetIssueStatusRequestHandler : public RequestHandlerOf<SetIssueStatusRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetIssueStatusRequestHandler::handle()
{
    // With an unknown id such as 42 the lambda does not run, and the error reads "TextMessage not
    // found by textMessageId=42".
    const ResponseError error = TextMessageChange::apply(
        server(), userId(), m_request.textMessageId(), TextMessageChange::NotFoundText::WithoutFullStop,
        TextMessageChange::ReadTimes::MakeUnread, [this](TextMessage* textMessage) {
            textMessage->properties().setIssueStatus(m_request.issueStatus());
        });
    return new SetIssueStatusResponse(m_request.requestId(), error);
}

CALYTE_REQUEST_HANDLER(SetIssueStatusRequestHandler)

}  // namespace network_message_processor_impl
