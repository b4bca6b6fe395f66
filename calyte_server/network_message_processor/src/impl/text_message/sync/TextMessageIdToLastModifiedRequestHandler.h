#pragma once

#include "TextMessageIdToLastModifiedRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The id -> last-modified pairs of one room's messages inside an id range.
class TextMessageIdToLastModifiedRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TextMessageIdToLastModifiedRequestHandler(
        const client_server_protocol::TextMessageIdToLastModifiedRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::TextMessageIdToLastModifiedRequest m_request;
};

}  // namespace network_message_processor_impl
