/*
 * Hands over a web-client record to be stored and pairs it with a plain confirmation.
 */
#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// Web-client options to be stored as sent.
class SetWebClientOptionsRequest
    : public SetServerOptionsRequestOf<SetWebClientOptionsRequest, WebClientOptionsItem>
{
public:
    using SetRecordRequestOf::SetRecordRequestOf;

    // WebClientOptionsItem spells this accessor's name as its label string, so renaming one leaves
    // the other behind.
    const WebClientOptions& webClientOptions() const { return record(); }
};

class SetWebClientOptionsResponse : public SimpleResponseOf<SetWebClientOptionsResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
