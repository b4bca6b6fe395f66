/*
 * Carries out the edit of one text message. The new values go in through a lambda given to
 * TextMessageChange::apply, whose returned error decides whether the response carries that error
 * or the message's id. The lambda changes the message in place, so a field it does not set keeps
 * its stored value.
 */
#include "RequestHandlerOf.h"
#include "TextMessage.h"
#include "TextMessageChange.h"
#include "UpdateTextMessageRequest.h"
#include "UpdateTextMessageResponse.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Replaces a message's text and the properties its author edits; the stored reactions stay and the
// message becomes unread for everybody but the requester.
class UpdateTextMessageRequestHandler : public RequestHandlerOf<UpdateTextMessageRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* UpdateTextMessageRequestHandler::handle()
{
    const ResponseError error = TextMessageChange::apply(
        server(), userId(), m_request.textMessageId(), TextMessageChange::NotFoundText::Engine,
        TextMessageChange::ReadTimes::MakeUnread, [this](TextMessage* textMessage) {
            textMessage->setTextMessageType(m_request.textMessageType());
            textMessage->setTextMarkupType(m_request.textMarkupType());
            textMessage->setText(m_request.text());
            // This must stay a reference: setters called on a copy would leave the message
            // unchanged.
            TextMessageProperties& stored = textMessage->properties();
            // The edit time comes from the server's clock; one inside the sent properties is not
            // read.
            stored.setLastEditedUtcMillis(QDateTime::currentMSecsSinceEpoch());
            // Read times and reactions are not the editor's to set.
            const TextMessageProperties sent = TextMessageProperties::fromByteArray(m_request.properties());
            // Copied one by one, because taking the sent object whole would also overwrite the
            // edit time set above. A property that should become editable needs its own line here.
            stored.setPriority(sent.priority());
            stored.setIssueType(sent.issueType());
            stored.setIssueStatus(sent.issueStatus());
            stored.setIssueAssignees(sent.issueAssignees());
            stored.setDateTimeDuration(sent.dateTimeDuration());
            stored.setRepliedToTextMessageId(sent.repliedToTextMessageId());
        });
    if (error.hasError())
        return new UpdateTextMessageResponse(m_request.requestId(), error);
    return new UpdateTextMessageResponse(m_request.requestId(), m_request.textMessageId());
}

CALYTE_REQUEST_HANDLER(UpdateTextMessageRequestHandler)

}  // namespace network_message_processor_impl
