#pragma once

#include "TextMessageSummaryChecksumsRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// One checksum over the message pages of each room of the requester.
class TextMessageSummaryChecksumsRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TextMessageSummaryChecksumsRequestHandler(
        const client_server_protocol::TextMessageSummaryChecksumsRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::TextMessageSummaryChecksumsRequest m_request;
};

}  // namespace network_message_processor_impl
