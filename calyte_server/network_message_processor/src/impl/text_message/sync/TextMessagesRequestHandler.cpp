#include "TextMessagesRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "TextMessageEngine.h"
#include "TextMessagesResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

TextMessagesRequestHandler::TextMessagesRequestHandler(const TextMessagesRequest& request)
    : m_request(request)
{
}

void TextMessagesRequestHandler::startAndDeleteLater()
{
    // Ids of other rooms are left out by the engine, without an error.
    finalize(new TextMessagesResponse(m_request.requestId(),
                                      server()->engine()->textMessageEngine()->textMessagesByTextMessageIdsAndUserId(
                                          m_request.textMessageIds(), userId())));
}

}  // namespace network_message_processor_impl
