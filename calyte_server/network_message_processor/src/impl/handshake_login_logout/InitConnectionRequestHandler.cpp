#include "InitConnectionRequestHandler.h"

#include "CalyteServer.h"
#include "InitConnectionResponse.h"
#include "TcpConnection.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

InitConnectionRequestHandler::InitConnectionRequestHandler(const InitConnectionRequest& request)
    : m_request(request)
{
}

Response* InitConnectionRequestHandler::handle()
{
    const QByteArray& userSessionId = m_request.userSessionId();
    if (userSessionId.isEmpty()
        || server()->userSessionPool()->findUserSessionByUserSessionId(userSessionId) == nullptr)
        return new InitConnectionResponse(m_request.requestId(), InitConnectionResponse::UserSessionNotFound);
    if (TcpConnection* connection = findRequesterConnection()) {
        // A connection keeps its first binding: answering 0 here would let the client believe it
        // is served as the restored session's user.
        if (!connection->userSessionId().isEmpty() && connection->userSessionId() != userSessionId)
            return new InitConnectionResponse(m_request.requestId(), InitConnectionResponse::UserSessionNotFound);
        if (connection->userSessionId().isEmpty())
            connection->setUserSessionId(userSessionId);
    }
    return new InitConnectionResponse(m_request.requestId(), InitConnectionResponse::Success);
}

}  // namespace network_message_processor_impl
