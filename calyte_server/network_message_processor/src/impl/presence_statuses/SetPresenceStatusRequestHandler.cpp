#include "SetPresenceStatusRequestHandler.h"

#include "CalyteServer.h"
#include "PresenceStatusManager.h"
#include "UserSession.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

SetPresenceStatusRequestHandler::SetPresenceStatusRequestHandler(const SetPresenceStatusRequest& request)
    : m_request(request)
{
}

Response* SetPresenceStatusRequestHandler::handle()
{
    if (const UserSession* session = findRequesterSession())
        server()->presenceStatusManager()->setUserDefinedPresenceStatus(session->userId(), m_request.presenceStatus());
    return new SetPresenceStatusResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
