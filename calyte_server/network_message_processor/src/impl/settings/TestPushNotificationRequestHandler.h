#pragma once

#include "RequestHandler.h"
#include "TestPushNotificationRequest.h"

namespace network_message_processor_impl {

// Hands a test push for every session of the requester (SenderOnly) or of every user to the push
// sender, which decides whether one goes out; answers at once.
class TestPushNotificationRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TestPushNotificationRequestHandler(const client_server_protocol::TestPushNotificationRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::TestPushNotificationRequest m_request;
};

}  // namespace network_message_processor_impl
