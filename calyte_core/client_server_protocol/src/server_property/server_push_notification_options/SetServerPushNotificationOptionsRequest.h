#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// Push-notification options to be stored; an empty private key in the custom Android options
// keeps the stored one.
class SetServerPushNotificationOptionsRequest
    : public SetServerOptionsRequestOf<SetServerPushNotificationOptionsRequest, ServerPushNotificationOptionsItem>
{
public:
    using SetRecordRequestOf::SetRecordRequestOf;

    const ServerPushNotificationOptions& serverPushNotificationOptions() const { return record(); }
};

class SetServerPushNotificationOptionsResponse
    : public SimpleResponseOf<SetServerPushNotificationOptionsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
