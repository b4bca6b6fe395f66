#pragma once

#include "FirebaseOptionsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The identity of the operator's own Firebase project when it is in use, else three empty
// strings; never its private key.
class FirebaseOptionsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit FirebaseOptionsRequestHandler(const client_server_protocol::FirebaseOptionsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::FirebaseOptionsRequest m_request;
};

}  // namespace network_message_processor_impl
