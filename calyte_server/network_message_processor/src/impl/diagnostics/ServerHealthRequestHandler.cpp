#include "ServerHealthRequestHandler.h"

#include "CalyteServer.h"
#include "CalyteServerHealthProbe.h"
#include "HandshakeRequestHandler.h"
#include "ServerHealthResponse.h"
#include "TcpConnectionPool.h"
#include "UserSessionPool.h"

#include <QCoreApplication>
#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

ServerHealthRequestHandler::ServerHealthRequestHandler(const ServerHealthRequest& request)
    : m_request(request)
{
}

Response* ServerHealthRequestHandler::handle()
{
    const qint16 protocolVersion = HandshakeRequestHandler::ProtocolVersion;
    return new ServerHealthResponse(m_request.requestId(), server()->healthProbe()->chatServerHealth(),
                                    QCoreApplication::applicationVersion(), protocolVersion, protocolVersion,
                                    QDateTime::currentMSecsSinceEpoch() - server()->startTimeUtcMillis(),
                                    server()->tcpConnectionPool()->connectionCount(),
                                    server()->userSessionPool()->userSessionCount());
}

}  // namespace network_message_processor_impl
