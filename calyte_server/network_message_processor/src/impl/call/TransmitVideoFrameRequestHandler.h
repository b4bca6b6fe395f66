/*
 * Declares a request handler that is given its request at construction and answers it in handle().
 */
#pragma once

#include "TransmitVideoFrameRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// One plain camera frame, unchanged to every receiver.
class TransmitVideoFrameRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit TransmitVideoFrameRequestHandler(const client_server_protocol::TransmitVideoFrameRequest& request);

    client_server_protocol::Response* handle() override;

private:
    // Held by value, so the handler does not depend on the constructor argument's lifetime.
    const client_server_protocol::TransmitVideoFrameRequest m_request;
};

}  // namespace network_message_processor_impl
