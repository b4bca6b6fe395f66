#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Any logged-in client asks for the basic layer of the rights in private rooms.
class BasicPrivateRoomPermissionsRequest : public SimpleRequestOf<BasicPrivateRoomPermissionsRequest>
{
public:
    using SimpleRequestOf::SimpleRequestOf;
};

}  // namespace client_server_protocol
