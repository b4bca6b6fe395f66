#pragma once

#include "UpdateAttachmentStateRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Sets an attachment's transfer state as the client asks, but for the states the server owns:
// nothing changes out of the final state 15, while the server verifies (12), or into 15.
class UpdateAttachmentStateRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UpdateAttachmentStateRequestHandler(const client_server_protocol::UpdateAttachmentStateRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::UpdateAttachmentStateRequest m_request;
};

}  // namespace network_message_processor_impl
