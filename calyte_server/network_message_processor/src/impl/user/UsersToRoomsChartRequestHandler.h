#pragma once

#include "RequestHandler.h"
#include "UsersToRoomsChartRequest.h"

namespace network_message_processor_impl {

// Builds the requester's chart on the main thread; its checksum and the answer are made on the
// global thread pool by CreateUsersToRoomsChartResponseTask, which hands the response back to
// finalize on the main thread.
class UsersToRoomsChartRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit UsersToRoomsChartRequestHandler(const client_server_protocol::UsersToRoomsChartRequest& request);

    void startAndDeleteLater() override;

private:
    const client_server_protocol::UsersToRoomsChartRequest m_request;
};

}  // namespace network_message_processor_impl
