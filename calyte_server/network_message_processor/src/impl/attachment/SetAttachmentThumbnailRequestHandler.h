#pragma once

#include "SetAttachmentThumbnailRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Stores an attachment's thumbnail image and flags the record; always answered without error.
class SetAttachmentThumbnailRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetAttachmentThumbnailRequestHandler(const client_server_protocol::SetAttachmentThumbnailRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetAttachmentThumbnailRequest m_request;
};

}  // namespace network_message_processor_impl
