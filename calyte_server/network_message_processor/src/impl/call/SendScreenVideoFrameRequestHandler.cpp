#include "SendScreenVideoFrameRequestHandler.h"

#include "RoomConnections.h"
#include "ScreenVideoFrameEvent.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SendScreenVideoFrameRequestHandler::SendScreenVideoFrameRequestHandler(const SendScreenVideoFrameRequest& request)
    : m_request(request)
{
}

Response* SendScreenVideoFrameRequestHandler::handle()
{
    if (const UserSession* session = findRequesterSession()) {
        RoomConnections::of(server(), m_request.roomId(), session,
                            session->userSessionDiagnosticSettings().isScreenSharingEchoEnabled())
            .sendToAll(ScreenVideoFrameEvent(m_request.roomId(), session->userId(), m_request.screenVideoFrameData()));
    }
    return new SendScreenVideoFrameResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
