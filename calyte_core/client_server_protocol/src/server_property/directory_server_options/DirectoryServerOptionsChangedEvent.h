#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// Sent to every connection of every administrator after the directory options changed; the
// admin password is emptied.
class DirectoryServerOptionsChangedEvent
    : public ServerOptionsChangedEventOf<DirectoryServerOptionsChangedEvent, DirectoryServerOptionsItem>
{
public:
    using RecordChangedEventOf::RecordChangedEventOf;

    const DirectoryServerOptions& directoryServerOptions() const { return record(); }
};

}  // namespace client_server_protocol
