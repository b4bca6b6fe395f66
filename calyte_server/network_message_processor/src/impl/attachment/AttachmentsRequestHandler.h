#pragma once

#include "AttachmentsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The attachment records of the ids asked for; unknown ids are left out.
class AttachmentsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit AttachmentsRequestHandler(const client_server_protocol::AttachmentsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::AttachmentsRequest m_request;
};

}  // namespace network_message_processor_impl
