#include "AttachmentsRequestHandler.h"

#include "AttachmentEngine.h"
#include "AttachmentsResponse.h"
#include "CalyteServer.h"
#include "Engine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

AttachmentsRequestHandler::AttachmentsRequestHandler(const AttachmentsRequest& request)
    : m_request(request)
{
}

Response* AttachmentsRequestHandler::handle()
{
    // All that are found; the response writes those that fit one frame and the client asks again.
    return new AttachmentsResponse(
        m_request.requestId(),
        server()->engine()->attachmentEngine()->attachmentsByAttachmentIds(m_request.attachmentIds()));
}

}  // namespace network_message_processor_impl
