#include "ClearStorageCacheRequestHandler.h"

#include "CalyteServer.h"
#include "ClearStorageCacheResponse.h"
#include "Engine.h"
#include "RamInfo.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

ClearStorageCacheRequestHandler::ClearStorageCacheRequestHandler(const ClearStorageCacheRequest& request)
    : m_request(request)
{
}

Response* ClearStorageCacheRequestHandler::handle()
{
    // A null RamInfo holds 0.
    const qint64 before = RamInfo::fetch().ramUsedByCurrentProcessInBytes();
    server()->engine()->clearStorageCache();
    const qint64 after = RamInfo::fetch().ramUsedByCurrentProcessInBytes();
    return new ClearStorageCacheResponse(m_request.requestId(), before, after);
}

}  // namespace network_message_processor_impl
