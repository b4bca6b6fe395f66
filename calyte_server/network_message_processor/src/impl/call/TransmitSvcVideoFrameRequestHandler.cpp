#include "TransmitSvcVideoFrameRequestHandler.h"

#include "CalyteServer.h"
#include "CameraFrameReceivers.h"
#include "SvcVideoFrameEvent.h"
#include "SvcVideoQualityManager.h"
#include "TcpConnectionPool.h"
#include "TransmitSvcVideoFrameResponse.h"
#include "UserSession.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

TransmitSvcVideoFrameRequestHandler::TransmitSvcVideoFrameRequestHandler(const TransmitSvcVideoFrameRequest& request)
    : m_request(request)
{
}

Response* TransmitSvcVideoFrameRequestHandler::handle()
{
    if (const UserSession* sender = findRequesterSession()) {
        for (UserSession* receiver : CameraFrameReceivers::of(server(), sender)) {
            SvcVideoFrameEvent event;
            receiver->svcVideoQualityManager()->makeVideoFrameEvent(sender, m_request.svcVideoFrame(), &event);
            // Dropped for this receiver: too many of its frames are unconfirmed.
            if (event.isNull())
                continue;
            server()->tcpConnectionPool()->connectionsByUserSessionId(receiver->userSessionId()).sendToAll(event);
        }
    }
    return new TransmitSvcVideoFrameResponse(m_request.requestId(), QDateTime::currentMSecsSinceEpoch());
}

}  // namespace network_message_processor_impl
