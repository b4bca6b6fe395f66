#pragma once

#include "SetUserSessionDiagnosticSettingsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Stores the echo switches in the requester's own session; answered without error in any case.
class SetUserSessionDiagnosticSettingsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetUserSessionDiagnosticSettingsRequestHandler(const client_server_protocol::SetUserSessionDiagnosticSettingsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetUserSessionDiagnosticSettingsRequest m_request;
};

}  // namespace network_message_processor_impl
