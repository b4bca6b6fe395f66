#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The token under which the client's device receives VoIP pushes; printed by its length only,
// and a bad body by the types and sizes of its items, wherever the token stands in it.
class SetVoIPDeviceTokenRequest : public RequestOf<SetVoIPDeviceTokenRequest>
{
public:
    SetVoIPDeviceTokenRequest() = default;
    SetVoIPDeviceTokenRequest(int requestId, const QString& voIPDeviceToken)
        : RequestOf(requestId)
        , m_voIPDeviceToken(voIPDeviceToken)
    {
    }

    const QString& voIPDeviceToken() const { return m_voIPDeviceToken; }

    static auto body() { return declareBody(CALYTE_ITEM(m_voIPDeviceToken).secret()).showsBadBodyBySizeOnly(); }

private:
    QString m_voIPDeviceToken;
};

class SetVoIPDeviceTokenResponse : public SimpleResponseOf<SetVoIPDeviceTokenResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
