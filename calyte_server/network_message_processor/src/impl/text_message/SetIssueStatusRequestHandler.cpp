#include "SetIssueStatusRequestHandler.h"

#include "TextMessage.h"
#include "TextMessageChange.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetIssueStatusRequestHandler::SetIssueStatusRequestHandler(const SetIssueStatusRequest& request)
    : m_request(request)
{
}

Response* SetIssueStatusRequestHandler::handle()
{
    const ResponseError error = TextMessageChange::apply(
        server(), userId(), m_request.textMessageId(), TextMessageChange::NotFoundText::WithoutFullStop,
        TextMessageChange::ReadTimes::MakeUnread, [this](TextMessage* textMessage) {
            textMessage->properties().setIssueStatus(m_request.issueStatus());
        });
    return new SetIssueStatusResponse(m_request.requestId(), error);
}

}  // namespace network_message_processor_impl
