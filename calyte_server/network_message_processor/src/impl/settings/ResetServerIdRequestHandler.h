#pragma once

#include "RequestHandler.h"
#include "ResetServerIdRequest.h"

namespace network_message_processor_impl {

// Stores a new server id and ends every user session, the requester's included, so that every
// client logs in again. The sessions end after the answer has been handed to the requester's
// connection, so that it is written before that connection closes.
class ResetServerIdRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit ResetServerIdRequestHandler(const client_server_protocol::ResetServerIdRequest& request);

    void startAndDeleteLater() override;
    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::ResetServerIdRequest m_request;
};

}  // namespace network_message_processor_impl
