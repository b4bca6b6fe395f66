#include "AttachmentEngine.h"
#include "AttachmentsRequest.h"
#include "AttachmentsResponse.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The attachment records of the ids asked for; unknown ids are left out.
class AttachmentsRequestHandler : public RequestHandlerOf<AttachmentsRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* AttachmentsRequestHandler::handle()
{
    // All that are found; the response writes those that fit one frame and the client asks again.
    return new AttachmentsResponse(
        m_request.requestId(),
        server()->engine()->attachmentEngine()->attachmentsByAttachmentIds(m_request.attachmentIds()));
}

CALYTE_REQUEST_HANDLER(AttachmentsRequestHandler)

}  // namespace network_message_processor_impl
