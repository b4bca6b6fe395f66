#pragma once

#include "SetAttachmentFileChecksumRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Records the client's checksum of the file once and opens the upload (state 8).
class SetAttachmentFileChecksumRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetAttachmentFileChecksumRequestHandler(
        const client_server_protocol::SetAttachmentFileChecksumRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetAttachmentFileChecksumRequest m_request;
};

}  // namespace network_message_processor_impl
