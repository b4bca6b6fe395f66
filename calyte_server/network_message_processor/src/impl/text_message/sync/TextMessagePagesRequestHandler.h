#pragma once

#include "TextMessagePagesRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The checksummed pages of one room's messages. The map is read here; the pages are cut and hashed
// on the global thread pool, and the answer follows when the task is done.
class TextMessagePagesRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TextMessagePagesRequestHandler(const client_server_protocol::TextMessagePagesRequest& request);

    void startAndDeleteLater() override;

private:
    const client_server_protocol::TextMessagePagesRequest m_request;
};

}  // namespace network_message_processor_impl
