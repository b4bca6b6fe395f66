#pragma once

#include "TextMessagesRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// Messages by id, only those of the requester's rooms. Answers within startAndDeleteLater().
class TextMessagesRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TextMessagesRequestHandler(const client_server_protocol::TextMessagesRequest& request);

    void startAndDeleteLater() override;

private:
    const client_server_protocol::TextMessagesRequest m_request;
};

}  // namespace network_message_processor_impl
