/*
 * Answers with the engine's map from attachment id to last-modified time for one room and one id
 * range. The room id is the one the permission rule in AttachmentRows.h was evaluated for, so the
 * lookup must stay tied to it.
 */
#include "AttachmentEngine.h"
#include "AttachmentIdToLastModifiedRequest.h"
#include "AttachmentIdToLastModifiedResponse.h"
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The last-modified times of a room's attachments in an id range, both ends included.
class AttachmentIdToLastModifiedRequestHandler : public RequestHandlerOf<AttachmentIdToLastModifiedRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* AttachmentIdToLastModifiedRequestHandler::handle()
{
    // Room and range are echoed beside the map, so the response itself tells which ids it covers.
    return new AttachmentIdToLastModifiedResponse(
        m_request.requestId(), m_request.roomId(), m_request.attachmentIdRange(),
        server()->engine()->attachmentEngine()->attachmentIdToLastModifiedMap(m_request.roomId(),
                                                                             m_request.attachmentIdRange()));
}

CALYTE_REQUEST_HANDLER(AttachmentIdToLastModifiedRequestHandler)

}  // namespace network_message_processor_impl
