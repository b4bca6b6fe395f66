#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored push-notification options, with the private key of the custom Android options
// emptied.
class ServerPushNotificationOptionsResponse
    : public ServerOptionsResponseOf<ServerPushNotificationOptionsResponse, ServerPushNotificationOptionsItem>
{
public:
    using RecordResponseOf::RecordResponseOf;

    const ServerPushNotificationOptions& serverPushNotificationOptions() const { return record(); }
};

}  // namespace client_server_protocol
