#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// Asks the server to empty the cache over its database. Reading never fails: a missing or
// mistyped request id reads as 0.
class ClearStorageCacheRequest : public RequestOf<ClearStorageCacheRequest>
{
public:
    ClearStorageCacheRequest() = default;
    explicit ClearStorageCacheRequest(int requestId)
        : RequestOf(requestId)
    {
    }

    static ClearStorageCacheRequest fromArgs(const ArgList& args)
    {
        ArgReader reader(args);
        return ClearStorageCacheRequest(reader.nextInt32());
    }
};

}  // namespace client_server_protocol
