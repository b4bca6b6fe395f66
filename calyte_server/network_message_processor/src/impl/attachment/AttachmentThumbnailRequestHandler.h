/*
 * Declares a handler built from one thumbnail request, whose answer handle() produces.
 */
#pragma once

#include "AttachmentThumbnailRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The stored thumbnail image of an attachment.
class AttachmentThumbnailRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit AttachmentThumbnailRequestHandler(const client_server_protocol::AttachmentThumbnailRequest& request);

    client_server_protocol::Response* handle() override;

private:
    // Held by value, so the message given to the constructor need not outlive the handler.
    const client_server_protocol::AttachmentThumbnailRequest m_request;
};

}  // namespace network_message_processor_impl
