#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// Directory options to be stored. The admin password inside them replaces the stored one only
// when m_changeAdminPassword is true; the flag is required.
class SetDirectoryServerOptionsRequest
    : public SetServerOptionsRequestOf<SetDirectoryServerOptionsRequest, DirectoryServerOptionsItem>
{
public:
    SetDirectoryServerOptionsRequest() = default;
    SetDirectoryServerOptionsRequest(int requestId, const DirectoryServerOptions& directoryServerOptions,
                                     bool changeAdminPassword)
        : SetRecordRequestOf(requestId, directoryServerOptions)
        , m_changeAdminPassword(changeAdminPassword)
    {
    }

    const DirectoryServerOptions& directoryServerOptions() const { return record(); }
    bool changeAdminPassword() const { return m_changeAdminPassword; }

    static auto body() { return declareBody(recordItem(), CALYTE_ITEM(m_changeAdminPassword)); }

private:
    bool m_changeAdminPassword = false;
};

class SetDirectoryServerOptionsResponse : public SimpleResponseOf<SetDirectoryServerOptionsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
