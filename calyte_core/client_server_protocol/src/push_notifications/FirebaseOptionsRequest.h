#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks for the Firebase options under which an Android client registers for pushes.
class FirebaseOptionsRequest : public RequestOf<FirebaseOptionsRequest>
{
public:
    FirebaseOptionsRequest() = default;
    explicit FirebaseOptionsRequest(int requestId)
        : RequestOf(requestId)
    {
    }
};

}  // namespace client_server_protocol
