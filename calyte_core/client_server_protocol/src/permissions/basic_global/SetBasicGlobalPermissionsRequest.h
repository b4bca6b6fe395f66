#pragma once

#include "BasicPermissionsFamily.h"

namespace client_server_protocol {

// An administrator stores the basic layer of the server-wide rights.
class SetBasicGlobalPermissionsRequest
    : public SetBasicPermissionsRequestOf<SetBasicGlobalPermissionsRequest, BasicGlobalPermissionsItem>
{
public:
    using SetRecordRequestOf::SetRecordRequestOf;

    const GlobalPermissions& basicGlobalPermissions() const { return record(); }
};

class SetBasicGlobalPermissionsResponse : public SimpleResponseOf<SetBasicGlobalPermissionsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
