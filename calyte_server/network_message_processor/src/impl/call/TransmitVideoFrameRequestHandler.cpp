/*
 * Fans a camera frame out to the sessions CameraFrameReceivers gives for the sender, over the
 * connections each has in the pool. Unlike the SVC handler it asks no quality manager, so no frame
 * is held back per receiver.
 */
#include "CalyteServer.h"
#include "CameraFrameReceivers.h"
#include "RequestHandlerOf.h"
#include "TcpConnectionPool.h"
#include "TransmitVideoFrameRequest.h"
#include "TransmitVideoFrameResponse.h"
#include "UserSession.h"
#include "VideoFrameEvent.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// One plain camera frame, unchanged to every receiver.
class TransmitVideoFrameRequestHandler : public RequestHandlerOf<TransmitVideoFrameRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* TransmitVideoFrameRequestHandler::handle()
{
    if (const UserSession* sender = findRequesterSession()) {
        // Built once ahead of the loop, because nothing in it depends on the receiver.
        const VideoFrameEvent event(sender->userId(), m_request.videoFrame());
        for (const UserSession* receiver : CameraFrameReceivers::of(server(), sender))
            server()->tcpConnectionPool()->connectionsByUserSessionId(receiver->userSessionId()).sendToAll(event);
    }
    return new TransmitVideoFrameResponse(m_request.requestId());
}

CALYTE_REQUEST_HANDLER(TransmitVideoFrameRequestHandler)

}  // namespace network_message_processor_impl
