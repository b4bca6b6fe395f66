#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Any logged-in client asks for the basic layer of the rights in public rooms.
class BasicPublicRoomPermissionsRequest : public SimpleRequestOf<BasicPublicRoomPermissionsRequest>
{
public:
    using SimpleRequestOf::SimpleRequestOf;
};

}  // namespace client_server_protocol
