#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// Sent to every connection of every administrator after the push-notification options changed;
// the private key is emptied.
class ServerPushNotificationOptionsChangedEvent
    : public ServerOptionsChangedEventOf<ServerPushNotificationOptionsChangedEvent, ServerPushNotificationOptionsItem>
{
public:
    using RecordChangedEventOf::RecordChangedEventOf;

    const ServerPushNotificationOptions& serverPushNotificationOptions() const { return record(); }
};

}  // namespace client_server_protocol
