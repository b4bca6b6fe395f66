#include "KeyFrameForScreenSharingRequiredRequestHandler.h"

#include "ConnectionSelector.h"
#include "KeyFrameForScreenSharingRequiredEvent.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

KeyFrameForScreenSharingRequiredRequestHandler::KeyFrameForScreenSharingRequiredRequestHandler(
    const KeyFrameForScreenSharingRequiredRequest& request)
    : m_request(request)
{
}

Response* KeyFrameForScreenSharingRequiredRequestHandler::handle()
{
    ConnectionSelector(server())
        .connectionsByUserId(m_request.screenPublisherUserId())
        .sendToAll(KeyFrameForScreenSharingRequiredEvent(m_request.roomId()));
    return new KeyFrameForScreenSharingRequiredResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
