#include "AttachmentChunkRequest.h"
#include "AttachmentChunkResponse.h"
#include "AttachmentFileStorage.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// One chunk of an attachment's file, read by the attachment storage.
class AttachmentChunkRequestHandler : public RequestHandlerOf<AttachmentChunkRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* AttachmentChunkRequestHandler::handle()
{
    // The storage bounds the length and answers the read's failure itself.
    return new AttachmentChunkResponse(AttachmentFileStorage::instance(server())->attachmentChunk(m_request));
}

CALYTE_REQUEST_HANDLER(AttachmentChunkRequestHandler)

}  // namespace network_message_processor_impl
