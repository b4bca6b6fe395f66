#pragma once

#include "SetTextMessagesReadTimestampsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Stores when the requester read messages: now, or the times sent, each kept between
// earliestReadUtcMillis and now.
class SetTextMessagesReadTimestampsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetTextMessagesReadTimestampsRequestHandler(
        const client_server_protocol::SetTextMessagesReadTimestampsRequest& request);

    // 2022-07-23 21:00:00 UTC: no message was read before.
    static constexpr qint64 earliestReadUtcMillis = 1658610000000;

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetTextMessagesReadTimestampsRequest m_request;
};

}  // namespace network_message_processor_impl
