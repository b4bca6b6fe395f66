#pragma once

#include "BasicPermissionsFamily.h"

namespace client_server_protocol {

// The basic layer of the server-wide rights, as the server applies it.
class BasicGlobalPermissionsResponse
    : public BasicPermissionsResponseOf<BasicGlobalPermissionsResponse, BasicGlobalPermissionsItem>
{
public:
    BasicGlobalPermissionsResponse() = default;
    BasicGlobalPermissionsResponse(int requestId, const GlobalPermissions& basicGlobalPermissions)
        : RecordResponseOf(requestId, ResponseError(), basicGlobalPermissions)
    {
    }

    const GlobalPermissions& basicGlobalPermissions() const { return record(); }
};

}  // namespace client_server_protocol
