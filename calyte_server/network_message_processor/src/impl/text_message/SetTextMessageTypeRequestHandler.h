#pragma once

#include "SetTextMessageTypeRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Turns a message into a regular message, an issue (assigned to the requester alone) or a meeting
// (from now, 30 minutes); it becomes unread for everybody but the requester.
class SetTextMessageTypeRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetTextMessageTypeRequestHandler(const client_server_protocol::SetTextMessageTypeRequest& request);

    // The length of the meeting a message turned into a meeting gets.
    static constexpr qint64 meetingDurationMillis = 30 * 60 * 1000;

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetTextMessageTypeRequest m_request;
};

}  // namespace network_message_processor_impl
