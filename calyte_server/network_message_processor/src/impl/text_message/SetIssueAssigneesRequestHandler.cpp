#include "SetIssueAssigneesRequestHandler.h"

#include "TextMessage.h"
#include "TextMessageChange.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetIssueAssigneesRequestHandler::SetIssueAssigneesRequestHandler(const SetIssueAssigneesRequest& request)
    : m_request(request)
{
}

Response* SetIssueAssigneesRequestHandler::handle()
{
    const ResponseError error = TextMessageChange::apply(
        server(), userId(), m_request.textMessageId(), TextMessageChange::NotFoundText::Engine,
        TextMessageChange::ReadTimes::MakeUnread, [this](TextMessage* textMessage) {
            textMessage->properties().setIssueAssignees(m_request.issueAssigneesUserIds());
        });
    return new SetIssueAssigneesResponse(m_request.requestId(), error);
}

}  // namespace network_message_processor_impl
