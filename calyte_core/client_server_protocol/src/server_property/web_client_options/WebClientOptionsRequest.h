#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// An administrator asks for the stored web-client options.
class WebClientOptionsRequest : public SimpleRequestOf<WebClientOptionsRequest>
{
public:
    using SimpleRequestOf::SimpleRequestOf;
};

}  // namespace client_server_protocol
