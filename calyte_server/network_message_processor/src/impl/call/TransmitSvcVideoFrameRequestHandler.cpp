#include "CalyteServer.h"
#include "CameraFrameReceivers.h"
#include "RequestHandlerOf.h"
#include "SvcVideoFrameEvent.h"
#include "SvcVideoQualityManager.h"
#include "TcpConnectionPool.h"
#include "TransmitSvcVideoFrameRequest.h"
#include "TransmitSvcVideoFrameResponse.h"
#include "UserSession.h"

#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// One layered camera frame, to each receiver cut by that receiver's quality manager, which may
// drop it; answered with the server's time.
class TransmitSvcVideoFrameRequestHandler : public RequestHandlerOf<TransmitSvcVideoFrameRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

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

CALYTE_REQUEST_HANDLER(TransmitSvcVideoFrameRequestHandler)

}  // namespace network_message_processor_impl
