/*
 * Answers with the last-modified times of one room's messages within the requested id range, by a
 * single read of the text message engine in handle().
 */
#include "CalyteServer.h"
#include "Engine.h"
#include "RequestHandlerOf.h"
#include "TextMessageEngine.h"
#include "TextMessageIdToLastModifiedRequest.h"
#include "TextMessageIdToLastModifiedResponse.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The id -> last-modified pairs of one room's messages inside an id range.
class TextMessageIdToLastModifiedRequestHandler : public RequestHandlerOf<TextMessageIdToLastModifiedRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* TextMessageIdToLastModifiedRequestHandler::handle()
{
    // The room and the range are sent back beside the map, so the answer shows what it covers even
    // when the map is empty.
    return new TextMessageIdToLastModifiedResponse(
        m_request.requestId(), m_request.roomId(), m_request.textMessageIdRange(),
        server()->engine()->textMessageEngine()->textMessageIdToLastModifiedMap(m_request.roomId(),
                                                                                m_request.textMessageIdRange()));
}

CALYTE_REQUEST_HANDLER(TextMessageIdToLastModifiedRequestHandler)

}  // namespace network_message_processor_impl
