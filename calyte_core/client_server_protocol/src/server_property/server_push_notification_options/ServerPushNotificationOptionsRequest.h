#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// An administrator asks for the stored push-notification options.
class ServerPushNotificationOptionsRequest : public SimpleRequestOf<ServerPushNotificationOptionsRequest>
{
public:
    using SimpleRequestOf::SimpleRequestOf;
};

}  // namespace client_server_protocol
