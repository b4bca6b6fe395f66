/*
 * Hands the server a device's push token as one string item, with the request id kept by the base
 * class. The response adds no fields and does not echo the token.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The push token of the requesting session's device.
class SetClientDeviceTokenRequest : public RequestOf<SetClientDeviceTokenRequest>
{
public:
    SetClientDeviceTokenRequest() = default;
    SetClientDeviceTokenRequest(int requestId, const QString& clientDeviceToken)
        : RequestOf(requestId)
        , m_clientDeviceToken(clientDeviceToken)
    {
    }

    const QString& clientDeviceToken() const { return m_clientDeviceToken; }

    // The token carries the secret() mark, which a plain CALYTE_ITEM lacks; keep it when this item
    // changes.
    static auto body() { return declareBody(CALYTE_ITEM(m_clientDeviceToken).secret()); }

private:
    QString m_clientDeviceToken;
};

class SetClientDeviceTokenResponse : public SimpleResponseOf<SetClientDeviceTokenResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
