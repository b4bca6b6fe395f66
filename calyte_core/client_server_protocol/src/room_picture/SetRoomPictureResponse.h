#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The answer to a SetRoomPictureRequest.
class SetRoomPictureResponse : public SimpleResponseOf<SetRoomPictureResponse>
{
public:
    using SimpleResponseOf::SimpleResponseOf;
};

}  // namespace client_server_protocol
