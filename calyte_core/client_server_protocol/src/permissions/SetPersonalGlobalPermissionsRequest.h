#pragma once

#include "GlobalPermissions.h"
#include "MessageBody.h"

namespace client_server_protocol {

// An administrator replaces the personal server-wide rights of a user. Prints no request id.
class SetPersonalGlobalPermissionsRequest
    : public RequestOf<SetPersonalGlobalPermissionsRequest, RequestText::WithoutRequestId>
{
public:
    SetPersonalGlobalPermissionsRequest() = default;
    SetPersonalGlobalPermissionsRequest(int requestId, qint64 userId, const GlobalPermissions& personalGlobalPermissions)
        : RequestOf(requestId)
        , m_userId(userId)
        , m_personalGlobalPermissions(personalGlobalPermissions)
    {
    }

    qint64 userId() const { return m_userId; }
    const GlobalPermissions& personalGlobalPermissions() const { return m_personalGlobalPermissions; }

    // A record that does not decode makes the body bad.
    static auto body() { return declareBody(CALYTE_ITEM(m_userId), CALYTE_ITEM(m_personalGlobalPermissions)); }

private:
    qint64 m_userId = 0;
    GlobalPermissions m_personalGlobalPermissions;
};

class SetPersonalGlobalPermissionsResponse : public SimpleResponseOf<SetPersonalGlobalPermissionsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
