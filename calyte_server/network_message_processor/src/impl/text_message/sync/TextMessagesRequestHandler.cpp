#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "TextMessageEngine.h"
#include "TextMessagesRequest.h"
#include "TextMessagesResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Messages by id, only those of the requester's rooms. Answers within startAndDeleteLater().
class TextMessagesRequestHandler : public RequestHandlerOf<TextMessagesRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    void startAndDeleteLater() override;
};

void TextMessagesRequestHandler::startAndDeleteLater()
{
    // Ids of other rooms are left out by the engine, without an error.
    finalize(new TextMessagesResponse(m_request.requestId(),
                                      server()->engine()->textMessageEngine()->textMessagesByTextMessageIdsAndUserId(
                                          m_request.textMessageIds(), userId())));
}

CALYTE_REQUEST_HANDLER(TextMessagesRequestHandler)

}  // namespace network_message_processor_impl
