#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Read from peers only: the server answers a SetRoomPictureRequest with the user picture
// family's response.
class SetRoomPictureResponse : public SimpleResponseOf<SetRoomPictureResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
