#pragma once

#include "SetMeetingDateTimeDurationRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Sets a message's meeting start and length; the message becomes unread for everybody but the
// requester.
class SetMeetingDateTimeDurationRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetMeetingDateTimeDurationRequestHandler(
        const client_server_protocol::SetMeetingDateTimeDurationRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetMeetingDateTimeDurationRequest m_request;
};

}  // namespace network_message_processor_impl
