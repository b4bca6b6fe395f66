/*
 * Answers with the engine's division of one room's attachments into pages, whose size the client
 * chooses in the request. The permission rule was evaluated for this same room id.
 */
#include "AttachmentEngine.h"
#include "AttachmentPagesRequest.h"
#include "AttachmentPagesResponse.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The attachment pages of one room, computed in the request.
class AttachmentPagesRequestHandler : public RequestHandlerOf<AttachmentPagesRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* AttachmentPagesRequestHandler::handle()
{
    // The engine call finishes before the response is built, so a room with many attachments keeps
    // this handler's thread busy that long.
    return new AttachmentPagesResponse(m_request.requestId(), m_request.roomId(),
                                       server()->engine()->attachmentEngine()->paginateAttachmentsByRoomId(
                                           m_request.roomId(), m_request.attachmentsPerPage()));
}

CALYTE_REQUEST_HANDLER(AttachmentPagesRequestHandler)

}  // namespace network_message_processor_impl
