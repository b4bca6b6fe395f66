/*
 * Returns the web-client record after an error item, with storage and constructors from the base
 * and a named accessor here.
 */
#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// The stored web-client options.
class WebClientOptionsResponse
    : public ServerOptionsResponseOf<WebClientOptionsResponse, WebClientOptionsItem>
{
public:
    using RecordResponseOf::RecordResponseOf;

    const WebClientOptions& webClientOptions() const { return record(); }
};

}  // namespace client_server_protocol
