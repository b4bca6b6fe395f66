#pragma once

#include "ServerCrashReportsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The texts of at most the requested number of crash report files, newest first; a file that does
// not open is left out and does not count.
class ServerCrashReportsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit ServerCrashReportsRequestHandler(const client_server_protocol::ServerCrashReportsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::ServerCrashReportsRequest m_request;
};

}  // namespace network_message_processor_impl
