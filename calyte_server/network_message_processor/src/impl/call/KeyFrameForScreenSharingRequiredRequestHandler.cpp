#include "ConnectionSelector.h"
#include "KeyFrameForScreenSharingRequiredEvent.h"
#include "KeyFrameForScreenSharingRequiredRequest.h"
#include "RequestHandlerOf.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// A viewer asks the publisher for a key frame: every connection of the publisher is told, not
// who asked.
class KeyFrameForScreenSharingRequiredRequestHandler : public RequestHandlerOf<KeyFrameForScreenSharingRequiredRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* KeyFrameForScreenSharingRequiredRequestHandler::handle()
{
    ConnectionSelector(server())
        .connectionsByUserId(m_request.screenPublisherUserId())
        .sendToAll(KeyFrameForScreenSharingRequiredEvent(m_request.roomId()));
    return new KeyFrameForScreenSharingRequiredResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(KeyFrameForScreenSharingRequiredRequestHandler)

}  // namespace network_message_processor_impl
