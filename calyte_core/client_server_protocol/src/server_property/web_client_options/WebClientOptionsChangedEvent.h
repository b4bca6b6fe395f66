#pragma once

#include "ServerOptionsFamily.h"

namespace client_server_protocol {

// Sent to every connection of every administrator after the web-client options changed. Prints
// no null flag.
class WebClientOptionsChangedEvent
    : public ServerOptionsChangedEventOf<WebClientOptionsChangedEvent, WebClientOptionsItem,
                                         MessageText::WithoutNullFlag>
{
public:
    using RecordChangedEventOf::RecordChangedEventOf;

    const WebClientOptions& webClientOptions() const { return record(); }
};

}  // namespace client_server_protocol
