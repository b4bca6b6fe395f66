#pragma once

#include "SetSmtpServerOptionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Stores the sent SMTP options; a blank password keeps the stored one.
class SetSmtpServerOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetSmtpServerOptionsRequestHandler(const client_server_protocol::SetSmtpServerOptionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetSmtpServerOptionsRequest m_request;
};

}  // namespace network_message_processor_impl
