#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Deletes all the server's crash report files; administrators only.
class DeleteServerCrashReportsRequest : public RequestOf<DeleteServerCrashReportsRequest>
{
public:
    DeleteServerCrashReportsRequest() = default;
    explicit DeleteServerCrashReportsRequest(int requestId)
        : RequestOf(requestId)
    {
    }
};

class DeleteServerCrashReportsResponse : public SimpleResponseOf<DeleteServerCrashReportsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
