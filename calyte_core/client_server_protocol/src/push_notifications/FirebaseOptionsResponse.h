#pragma once

#include "FirebaseOptionsOf.h"

namespace client_server_protocol {

// The Firebase options derived from the server-wide push options; three empty strings when the
// server uses no custom Android push options. No error item.
class FirebaseOptionsResponse : public FirebaseOptionsOf<ResponseOf<FirebaseOptionsResponse, ErrorItem::Absent>>
{
public:
    FirebaseOptionsResponse() = default;
    FirebaseOptionsResponse(int requestId, const FirebaseOptions& firebaseOptions)
        : FirebaseOptionsOf(firebaseOptions, requestId, ResponseError())
    {
    }
};

}  // namespace client_server_protocol
