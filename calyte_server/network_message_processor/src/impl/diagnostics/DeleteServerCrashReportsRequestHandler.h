/*
 * Declares a request handler that is given its request at construction and answers it in handle().
 */
#pragma once

#include "DeleteServerCrashReportsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Deletes every crash report file.
class DeleteServerCrashReportsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit DeleteServerCrashReportsRequestHandler(const client_server_protocol::DeleteServerCrashReportsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    // A const copy, so handle() does not rely on the caller's request object staying alive.
    const client_server_protocol::DeleteServerCrashReportsRequest m_request;
};

}  // namespace network_message_processor_impl
