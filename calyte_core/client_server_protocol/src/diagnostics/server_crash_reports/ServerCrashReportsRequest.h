#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the texts of at most limit crash reports, newest first; administrators only.
class ServerCrashReportsRequest : public RequestOf<ServerCrashReportsRequest>
{
public:
    ServerCrashReportsRequest() = default;
    ServerCrashReportsRequest(int requestId, int limit)
        : RequestOf(requestId)
        , m_limit(limit)
    {
    }

    qint32 limit() const { return m_limit; }

    static auto body() { return declareBody(CALYTE_ITEM(m_limit)); }

private:
    qint32 m_limit = 0;
};

}  // namespace client_server_protocol
