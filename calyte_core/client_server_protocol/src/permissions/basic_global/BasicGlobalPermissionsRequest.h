#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Any logged-in client asks for the basic layer of the server-wide rights.
class BasicGlobalPermissionsRequest : public SimpleRequestOf<BasicGlobalPermissionsRequest>
{
public:
    using SimpleRequestOf::SimpleRequestOf;
};

}  // namespace client_server_protocol
