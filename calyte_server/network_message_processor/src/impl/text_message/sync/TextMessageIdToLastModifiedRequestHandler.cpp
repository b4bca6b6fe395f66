#include "TextMessageIdToLastModifiedRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"
#include "TextMessageIdToLastModifiedResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

TextMessageIdToLastModifiedRequestHandler::TextMessageIdToLastModifiedRequestHandler(
    const TextMessageIdToLastModifiedRequest& request)
    : m_request(request)
{
}

Response* TextMessageIdToLastModifiedRequestHandler::handle()
{
    return new TextMessageIdToLastModifiedResponse(
        m_request.requestId(), m_request.roomId(), m_request.textMessageIdRange(),
        server()->engine()->textMessageEngine()->textMessageIdToLastModifiedMap(m_request.roomId(),
                                                                                m_request.textMessageIdRange()));
}

}  // namespace network_message_processor_impl
