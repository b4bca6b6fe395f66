#pragma once

#include "BasicPermissionsFamily.h"

namespace client_server_protocol {

// The basic layer of the server-wide rights, as the server applies it.
class BasicGlobalPermissionsResponse
    : public BasicPermissionsResponseOf<BasicGlobalPermissionsResponse, BasicGlobalPermissionsItem>
{
public:
    using RecordResponseWithoutErrorItemOf::RecordResponseWithoutErrorItemOf;

    const GlobalPermissions& basicGlobalPermissions() const { return record(); }
};

}  // namespace client_server_protocol
