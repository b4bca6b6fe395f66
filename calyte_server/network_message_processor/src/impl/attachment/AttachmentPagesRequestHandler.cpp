#include "AttachmentPagesRequestHandler.h"

#include "AttachmentEngine.h"
#include "AttachmentPagesResponse.h"
#include "CalyteServer.h"
#include "Engine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

AttachmentPagesRequestHandler::AttachmentPagesRequestHandler(const AttachmentPagesRequest& request)
    : m_request(request)
{
}

Response* AttachmentPagesRequestHandler::handle()
{
    return new AttachmentPagesResponse(m_request.requestId(), m_request.roomId(),
                                       server()->engine()->attachmentEngine()->paginateAttachmentsByRoomId(
                                           m_request.roomId(), m_request.attachmentsPerPage()));
}

}  // namespace network_message_processor_impl
