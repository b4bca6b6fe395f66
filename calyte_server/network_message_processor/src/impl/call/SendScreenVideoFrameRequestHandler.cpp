#include "RequestHandlerOf.h"
#include "RoomConnections.h"
#include "ScreenVideoFrameEvent.h"
#include "SendScreenVideoFrameRequest.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// One frame of the requester's shared screen, to the room's connections (the sending session's
// only with its screen-sharing echo on).
class SendScreenVideoFrameRequestHandler : public RequestHandlerOf<SendScreenVideoFrameRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* SendScreenVideoFrameRequestHandler::handle()
{
    if (const UserSession* session = findRequesterSession()) {
        RoomConnections::of(server(), m_request.roomId(), session,
                            session->userSessionDiagnosticSettings().isScreenSharingEchoEnabled())
            .sendToAll(ScreenVideoFrameEvent(m_request.roomId(), session->userId(), m_request.screenVideoFrameData()));
    }
    return new SendScreenVideoFrameResponse(m_request.requestId(), ResponseError());
}

CALYTE_REQUEST_HANDLER(SendScreenVideoFrameRequestHandler)

}  // namespace network_message_processor_impl
