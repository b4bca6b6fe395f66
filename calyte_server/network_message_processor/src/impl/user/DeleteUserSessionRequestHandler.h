#pragma once

#include "DeleteUserSessionRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Ends one session named by the hash of its id: one's own, or anyone's for an administrator. The
// session ends on the next pass of the event loop, after this answer has been handed over.
class DeleteUserSessionRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit DeleteUserSessionRequestHandler(const client_server_protocol::DeleteUserSessionRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::DeleteUserSessionRequest m_request;
};

}  // namespace network_message_processor_impl
