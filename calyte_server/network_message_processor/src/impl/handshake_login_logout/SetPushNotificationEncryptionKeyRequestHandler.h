#pragma once

#include "SetPushNotificationEncryptionKeyRequest.h"
#include "RequestHandler.h"

namespace network_message_processor_impl {

// The key with which the requester session's push payloads are enciphered; never logged.
class SetPushNotificationEncryptionKeyRequestHandler : public RequestHandler
{
    Q_OBJECT

public:
    explicit SetPushNotificationEncryptionKeyRequestHandler(
        const client_server_protocol::SetPushNotificationEncryptionKeyRequest& request);

    client_server_protocol::Response* handle() override;

private:
    const client_server_protocol::SetPushNotificationEncryptionKeyRequest m_request;
};

}  // namespace network_message_processor_impl
