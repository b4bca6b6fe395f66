#pragma once

#include "SmtpServerOptionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The stored SMTP options, with the password blank.
class SmtpServerOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SmtpServerOptionsRequestHandler(const client_server_protocol::SmtpServerOptionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SmtpServerOptionsRequest m_request;
};

}  // namespace network_message_processor_impl
