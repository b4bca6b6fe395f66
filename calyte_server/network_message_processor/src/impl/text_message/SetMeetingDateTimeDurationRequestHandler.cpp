#include "SetMeetingDateTimeDurationRequestHandler.h"

#include "TextMessage.h"
#include "TextMessageChange.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetMeetingDateTimeDurationRequestHandler::SetMeetingDateTimeDurationRequestHandler(
    const SetMeetingDateTimeDurationRequest& request)
    : m_request(request)
{
}

Response* SetMeetingDateTimeDurationRequestHandler::handle()
{
    const ResponseError error = TextMessageChange::apply(
        server(), userId(), m_request.textMessageId(), TextMessageChange::NotFoundText::WithoutFullStop,
        TextMessageChange::ReadTimes::MakeUnread, [this](TextMessage* textMessage) {
            textMessage->properties().setDateTimeDuration(m_request.meetingDateTimeDuration());
        });
    return new SetMeetingDateTimeDurationResponse(m_request.requestId(), error);
}

}  // namespace network_message_processor_impl
