#include "SetTextMessageTypeRequestHandler.h"

#include "TextMessage.h"
#include "TextMessageChange.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetTextMessageTypeRequestHandler::SetTextMessageTypeRequestHandler(const SetTextMessageTypeRequest& request)
    : m_request(request)
{
}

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

}  // namespace network_message_processor_impl
