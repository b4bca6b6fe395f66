#pragma once

#include "SetPushNotificationEncryptionKeyRequest.h"
#include "RequestHandlerOf.h"

namespace network_message_processor_impl {

// The key with which the requester session's push payloads are enciphered; never logged.
class SetPushNotificationEncryptionKeyRequestHandler
    : public RequestHandlerOf<client_server_protocol::SetPushNotificationEncryptionKeyRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    client_server_protocol::Response* handle() override;
};

}  // namespace network_message_processor_impl
