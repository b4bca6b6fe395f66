#include "AttachmentIdToLastModifiedRequestHandler.h"

#include "AttachmentEngine.h"
#include "AttachmentIdToLastModifiedResponse.h"
#include "CalyteServer.h"
#include "Engine.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

AttachmentIdToLastModifiedRequestHandler::AttachmentIdToLastModifiedRequestHandler(
    const AttachmentIdToLastModifiedRequest& request)
    : m_request(request)
{
}

Response* AttachmentIdToLastModifiedRequestHandler::handle()
{
    return new AttachmentIdToLastModifiedResponse(
        m_request.requestId(), m_request.roomId(), m_request.attachmentIdRange(),
        server()->engine()->attachmentEngine()->attachmentIdToLastModifiedMap(m_request.roomId(),
                                                                             m_request.attachmentIdRange()));
}

}  // namespace network_message_processor_impl
