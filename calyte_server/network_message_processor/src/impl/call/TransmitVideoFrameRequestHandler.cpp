#include "TransmitVideoFrameRequestHandler.h"

#include "CalyteServer.h"
#include "CameraFrameReceivers.h"
#include "TcpConnectionPool.h"
#include "TransmitVideoFrameResponse.h"
#include "UserSession.h"
#include "VideoFrameEvent.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

TransmitVideoFrameRequestHandler::TransmitVideoFrameRequestHandler(const TransmitVideoFrameRequest& request)
    : m_request(request)
{
}

Response* TransmitVideoFrameRequestHandler::handle()
{
    if (const UserSession* sender = findRequesterSession()) {
        const VideoFrameEvent event(sender->userId(), m_request.videoFrame());
        for (const UserSession* receiver : CameraFrameReceivers::of(server(), sender))
            server()->tcpConnectionPool()->connectionsByUserSessionId(receiver->userSessionId()).sendToAll(event);
    }
    return new TransmitVideoFrameResponse(m_request.requestId());
}

}  // namespace network_message_processor_impl
