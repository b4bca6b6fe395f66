#include "CalyteServer.h"
#include "RequestHandlerOf.h"
#include "TcpConnection.h"
#include "TcpPingRequest.h"
#include "TcpPingResponse.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <QDateTime>
#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// Echoes the client's time stamp beside the server's and, on a connection bound to a session,
// adds the round trip the client measured for its previous ping to the session's statistics.
// Served before a login too: the session is found through the connection.
class TcpPingRequestHandler : public RequestHandlerOf<TcpPingRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* TcpPingRequestHandler::handle()
{
    auto* response = new TcpPingResponse(m_request.requestId(), m_request.clientTimestampUtcInMillis(),
                                         QDateTime::currentMSecsSinceEpoch());
    const TcpConnection* connection = findRequesterConnection();
    if (connection == nullptr || connection->userSessionId().isEmpty())
        return response;
    UserSession* session = server()->userSessionPool()->findUserSessionByUserSessionId(connection->userSessionId());
    if (session != nullptr)
        session->pingStats().appendRoundTripTimeInMillis(m_request.previousRoundTripTimeInMillis());
    else
        qCritical().noquote().nospace() << "UserSession not found by userSessionId="
                                         << connection->userSessionId().size();
    return response;
}

CALYTE_REQUEST_HANDLER(TcpPingRequestHandler)

}  // namespace network_message_processor_impl
