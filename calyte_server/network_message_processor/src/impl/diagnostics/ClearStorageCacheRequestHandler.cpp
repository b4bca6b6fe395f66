#include "CalyteServer.h"
#include "ClearStorageCacheRequest.h"
#include "ClearStorageCacheResponse.h"
#include "Engine.h"
#include "RamInfo.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Empties the engine's storage cache and reports the process's resident memory before and after
// (0 when it cannot be read).
class ClearStorageCacheRequestHandler : public RequestHandlerOf<ClearStorageCacheRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* ClearStorageCacheRequestHandler::handle()
{
    // A null RamInfo holds 0.
    const qint64 before = RamInfo::fetch().ramUsedByCurrentProcessInBytes();
    server()->engine()->clearStorageCache();
    const qint64 after = RamInfo::fetch().ramUsedByCurrentProcessInBytes();
    return new ClearStorageCacheResponse(m_request.requestId(), before, after);
}

CALYTE_REQUEST_HANDLER(ClearStorageCacheRequestHandler)

}  // namespace network_message_processor_impl
