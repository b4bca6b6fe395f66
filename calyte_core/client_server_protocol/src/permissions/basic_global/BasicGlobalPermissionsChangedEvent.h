#pragma once

#include "BasicPermissionsFamily.h"

namespace client_server_protocol {

// Sent to the connection of every user session after the basic layer of the server-wide rights
// changed, as the server applies it.
class BasicGlobalPermissionsChangedEvent
    : public BasicPermissionsChangedEventOf<BasicGlobalPermissionsChangedEvent, BasicGlobalPermissionsItem>
{
public:
    using RecordChangedEventOf::RecordChangedEventOf;

    const GlobalPermissions& basicGlobalPermissions() const { return record(); }
};

}  // namespace client_server_protocol
