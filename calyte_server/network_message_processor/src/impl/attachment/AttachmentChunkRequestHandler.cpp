#include "AttachmentChunkRequestHandler.h"

#include "AttachmentChunkResponse.h"
#include "AttachmentFileStorage.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

AttachmentChunkRequestHandler::AttachmentChunkRequestHandler(const AttachmentChunkRequest& request)
    : m_request(request)
{
}

Response* AttachmentChunkRequestHandler::handle()
{
    // The storage bounds the length and answers the read's failure itself.
    return new AttachmentChunkResponse(AttachmentFileStorage::instance(server())->attachmentChunk(m_request));
}

}  // namespace network_message_processor_impl
