#pragma once

#include "FirebaseOptionsOf.h"

namespace client_server_protocol {

// The Firebase options changed; sent to every Android connection.
class FirebaseOptionsChangedEvent : public FirebaseOptionsOf<NetworkMessageOf<FirebaseOptionsChangedEvent>>
{
public:
    FirebaseOptionsChangedEvent() = default;
    explicit FirebaseOptionsChangedEvent(const FirebaseOptions& firebaseOptions)
        : FirebaseOptionsOf(firebaseOptions, NotNull())
    {
    }
};

}  // namespace client_server_protocol
