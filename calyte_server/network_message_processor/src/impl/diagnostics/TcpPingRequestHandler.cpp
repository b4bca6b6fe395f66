#include "TcpPingRequestHandler.h"

#include "CalyteServer.h"
#include "TcpConnection.h"
#include "TcpPingResponse.h"
#include "UserSession.h"
#include "UserSessionPool.h"

#include <QDateTime>
#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

TcpPingRequestHandler::TcpPingRequestHandler(const TcpPingRequest& request)
    : m_request(request)
{
}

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

}  // namespace network_message_processor_impl
