#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored directory options, with the admin password emptied.
class DirectoryServerOptionsResponse
    : public ServerOptionsResponseOf<DirectoryServerOptionsResponse, DirectoryServerOptionsItem>
{
public:
    using RecordResponseOf::RecordResponseOf;

    const DirectoryServerOptions& directoryServerOptions() const { return record(); }
};

}  // namespace client_server_protocol
