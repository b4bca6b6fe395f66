#pragma once

#include "ClearStorageCacheRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Empties the engine's storage cache and reports the process's resident memory before and after
// (0 when it cannot be read).
class ClearStorageCacheRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit ClearStorageCacheRequestHandler(const client_server_protocol::ClearStorageCacheRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::ClearStorageCacheRequest m_request;
};

}  // namespace network_message_processor_impl
