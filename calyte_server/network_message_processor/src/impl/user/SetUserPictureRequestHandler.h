#pragma once

#include "SetUserPictureRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Stores a user's picture as sent, or deletes it when the data is empty.
class SetUserPictureRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetUserPictureRequestHandler(const client_server_protocol::SetUserPictureRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetUserPictureRequest m_request;
};

}  // namespace network_message_processor_impl
