#include "SetIssueTypeRequestHandler.h"

#include "TextMessage.h"
#include "TextMessageChange.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetIssueTypeRequestHandler::SetIssueTypeRequestHandler(const SetIssueTypeRequest& request)
    : m_request(request)
{
}

Response* SetIssueTypeRequestHandler::handle()
{
    const ResponseError error = TextMessageChange::apply(
        server(), userId(), m_request.textMessageId(), TextMessageChange::NotFoundText::WithoutFullStop,
        TextMessageChange::ReadTimes::MakeUnread, [this](TextMessage* textMessage) {
            textMessage->properties().setIssueType(m_request.issueType());
        });
    return new SetIssueTypeResponse(m_request.requestId(), error);
}

}  // namespace network_message_processor_impl
