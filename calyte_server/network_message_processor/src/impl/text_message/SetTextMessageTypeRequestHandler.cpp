#include "RequestHandlerOf.h"
#include "SetTextMessageTypeRequest.h"
#include "TextMessage.h"
#include "TextMessageChange.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Turns a message into a regular message, an issue (assigned to the requester alone) or a meeting
// (from now, 30 minutes); it becomes unread for everybody but the requester.
class SetTextMessageTypeRequestHandler : public RequestHandlerOf<SetTextMessageTypeRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    // The length of the meeting a message turned into a meeting gets.
    static constexpr qint64 meetingDurationMillis = 30 * 60 * 1000;

    Response* handle() override;
};

Response* SetTextMessageTypeRequestHandler::handle()
{
    const ResponseError error = TextMessageChange::apply(
        server(), userId(), m_request.textMessageId(), TextMessageChange::NotFoundText::WithoutFullStop,
        TextMessageChange::ReadTimes::MakeUnread, [this](TextMessage* textMessage) {
            const TextMessageType textMessageType = m_request.textMessageType();
            textMessage->setTextMessageType(textMessageType);
            // The defaults replace what an earlier issue or meeting left; Regular keeps it.
            if (textMessageType == TextMessageType::Meeting)
                textMessage->properties().setDateTimeDuration(
                    DateTimeDuration(QDateTime::currentMSecsSinceEpoch(), meetingDurationMillis));
            else if (textMessageType == TextMessageType::Issue)
                textMessage->properties().setIssueAssignees(FlatSet<qint64>{userId()});
        });
    return new SetTextMessageTypeResponse(m_request.requestId(), error);
}

CALYTE_REQUEST_HANDLER(SetTextMessageTypeRequestHandler)

}  // namespace network_message_processor_impl
