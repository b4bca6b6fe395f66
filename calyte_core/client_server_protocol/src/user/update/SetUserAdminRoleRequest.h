/*
 * Holds the request that switches the administrator role of one user on or off, and its plain
 * response.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Grants or withdraws the administrator role.
class SetUserAdminRoleRequest : public RequestOf<SetUserAdminRoleRequest, RequestText::WithoutRequestId>
{
public:
    SetUserAdminRoleRequest() = default;
    SetUserAdminRoleRequest(int requestId, qint64 userId, bool isAdmin)
        : RequestOf(requestId)
        , m_userId(userId)
        , m_isAdmin(isAdmin)
    {
    }

    qint64 userId() const { return m_userId; }
    bool isAdmin() const { return m_isAdmin; }

    static auto body() { return declareBody(CALYTE_ITEM(m_userId), CALYTE_ITEM(m_isAdmin)); }

private:
    qint64 m_userId = 0;
    // True grants the role and false withdraws it, so a request whose flag was left at the default
    // asks for withdrawal.
    bool m_isAdmin = false;
};

class SetUserAdminRoleResponse : public SimpleResponseOf<SetUserAdminRoleResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
