/*
 * Hands TextMessageChange::apply() a small edit to run on the stored message and puts the error it
 * returns into the response as it is, so an unknown message id is reported to the requester.
 */
#include "RequestHandlerOf.h"
#include "SetIssueAssigneesRequest.h"
#include "TextMessage.h"
#include "TextMessageChange.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Replaces a message's issue assignees; the message becomes unread for everybody but the
// requester.
class SetIssueAssigneesRequestHandler : public RequestHandlerOf<SetIssueAssigneesRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetIssueAssigneesRequestHandler::handle()
{
    const ResponseError error = TextMessageChange::apply(
        server(), userId(), m_request.textMessageId(), TextMessageChange::NotFoundText::Engine,
        TextMessageChange::ReadTimes::MakeUnread, [this](TextMessage* textMessage) {
            // The request's set takes the place of the old one, so a user who should stay assigned
            // must be in the request too.
            textMessage->properties().setIssueAssignees(m_request.issueAssigneesUserIds());
        });
    return new SetIssueAssigneesResponse(m_request.requestId(), error);
}

CALYTE_REQUEST_HANDLER(SetIssueAssigneesRequestHandler)

}  // namespace network_message_processor_impl
