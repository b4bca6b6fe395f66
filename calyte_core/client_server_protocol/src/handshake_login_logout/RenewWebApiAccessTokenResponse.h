#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// No error item and no error form; an unknown target user gets an empty token.
class RenewWebApiAccessTokenResponse : public ResponseOf<RenewWebApiAccessTokenResponse, ErrorItem::Absent>
{
public:
    RenewWebApiAccessTokenResponse() = default;
    RenewWebApiAccessTokenResponse(int requestId, const QByteArray& webApiAccessToken)
        : ResponseOf(requestId, ResponseError())
        , m_webApiAccessToken(webApiAccessToken)
    {
    }

    const QByteArray& webApiAccessToken() const { return m_webApiAccessToken; }

    static auto body() { return declareBody(CALYTE_ITEM(m_webApiAccessToken).secret()); }

private:
    QByteArray m_webApiAccessToken;
};

}  // namespace client_server_protocol
