#pragma once

#include "AttachmentSummaryChecksumsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The attachment summary checksum of every room of the requester.
class AttachmentSummaryChecksumsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit AttachmentSummaryChecksumsRequestHandler(
        const client_server_protocol::AttachmentSummaryChecksumsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::AttachmentSummaryChecksumsRequest m_request;
};

}  // namespace network_message_processor_impl
