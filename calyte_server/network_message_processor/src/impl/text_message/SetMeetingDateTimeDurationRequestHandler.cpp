/*
 * Writes a new meeting time into a stored message through TextMessageChange::apply(), which runs
 * the edit between its lookup and its write back; the response carries the error that apply()
 * returns.
 */
#include "RequestHandlerOf.h"
#include "SetMeetingDateTimeDurationRequest.h"
#include "TextMessage.h"
#include "TextMessageChange.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Sets a message's meeting start and length; the message becomes unread for everybody but the
// requester.
class SetMeetingDateTimeDurationRequestHandler : public RequestHandlerOf<SetMeetingDateTimeDurationRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SetMeetingDateTimeDurationRequestHandler::handle()
{
    const ResponseError error = TextMessageChange::apply(
        server(), userId(), m_request.textMessageId(), TextMessageChange::NotFoundText::WithoutFullStop,
        TextMessageChange::ReadTimes::MakeUnread, [this](TextMessage* textMessage) {
            // Start and length travel as one value, so both are replaced together. The message's
            // type is not touched or checked in this lambda.
            textMessage->properties().setDateTimeDuration(m_request.meetingDateTimeDuration());
        });
    return new SetMeetingDateTimeDurationResponse(m_request.requestId(), error);
}

CALYTE_REQUEST_HANDLER(SetMeetingDateTimeDurationRequestHandler)

}  // namespace network_message_processor_impl
