/*
 * Answers a health request with figures gathered at the moment of the call from the health probe,
 * the application object and the server's two pools. The handler keeps no figures between
 * requests, so two answers can differ.
 */
#include "CalyteServer.h"
#include "CalyteServerHealthProbe.h"
#include "HandshakeRequestHandler.h"
#include "RequestHandlerOf.h"
#include "ServerHealthRequest.h"
#include "ServerHealthResponse.h"
#include "TcpConnectionPool.h"
#include "UserSessionPool.h"

#include <QCoreApplication>
#include <QDateTime>

using namespace client_server_protocol;

namespace network_message_processor_impl {

// The server's health sample, version, protocol versions, uptime and counts of connections and
// sessions.
class ServerHealthRequestHandler : public RequestHandlerOf<ServerHealthRequest>
{
public:
    using RequestHandlerOf::RequestHandlerOf;

    Response* handle() override;
};

Response* ServerHealthRequestHandler::handle()
{
    // Shared with the handshake, so both report the same version; it fills both version arguments
    // because the server speaks just one.
    const qint16 protocolVersion = HandshakeRequestHandler::ProtocolVersion;
    // Uptime is a difference of two epoch times in milliseconds: started at 1000000 and asked at
    // 1060000 gives 60000.
    return new ServerHealthResponse(m_request.requestId(), server()->healthProbe()->chatServerHealth(),
                                    QCoreApplication::applicationVersion(), protocolVersion, protocolVersion,
                                    QDateTime::currentMSecsSinceEpoch() - server()->startTimeUtcMillis(),
                                    server()->tcpConnectionPool()->connectionCount(),
                                    server()->userSessionPool()->userSessionCount());
}

CALYTE_REQUEST_HANDLER(ServerHealthRequestHandler)

}  // namespace network_message_processor_impl
