#include "ResetServerIdRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "ServerPropertyEngine.h"
#include "UserSession.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

ResetServerIdRequestHandler::ResetServerIdRequestHandler(const ResetServerIdRequest& request)
    : m_request(request)
{
}

void ResetServerIdRequestHandler::startAndDeleteLater()
{
    // The answer goes to the requester's socket worker first, which writes it before it learns
    // of the connection's end; the sessions end on the next pass, and their connections with them.
    finalize(handle());
    for (UserSession* session : server()->userSessionPool()->allUserSessions())
        session->deleteLater();
}

Response* ResetServerIdRequestHandler::handle()
{
    server()->engine()->serverPropertyEngine()->resetServerId();
    return new ResetServerIdResponse(m_request.requestId(), ResponseError());
}

}  // namespace network_message_processor_impl
