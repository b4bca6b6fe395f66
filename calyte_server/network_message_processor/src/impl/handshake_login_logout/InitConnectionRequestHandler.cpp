#include "CalyteServer.h"
#include "InitConnectionRequest.h"
#include "InitConnectionResponse.h"
#include "RequestHandlerOf.h"
#include "TcpConnection.h"
#include "UserSessionPool.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Restores a connection onto an existing session after a reconnect: the 32-byte random session
// id is the credential. A connection keeps its first binding: one bound to another session gets 1.
class InitConnectionRequestHandler : public RequestHandlerOf<InitConnectionRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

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

CALYTE_REQUEST_HANDLER(InitConnectionRequestHandler)

}  // namespace network_message_processor_impl
