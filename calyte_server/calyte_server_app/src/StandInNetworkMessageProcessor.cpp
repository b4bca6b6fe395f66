/*
 * Answers client messages directly on the connection they came from, without a session. The slot
 * branches on the message's type number: the handshake and the ping each get their own response
 * carrying the request's id, and the rest get an error event. The engine is reached through the
 * server only to fetch the server id for the handshake.
 */
#include "StandInNetworkMessageProcessor.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "HandshakeRequest.h"
#include "HandshakeResponse.h"
#include "ServerErrorEvent.h"
#include "ServerPropertyEngine.h"
#include "TcpConnection.h"
#include "TcpPingRequest.h"
#include "TcpPingResponse.h"

#include <QDateTime>

using namespace client_server_protocol;

StandInNetworkMessageProcessor::StandInNetworkMessageProcessor(CalyteServer* server)
    : QObject(server)
    , m_server(server)
{
}

void StandInNetworkMessageProcessor::onNetworkMessage(const NetworkMessage& message, TcpConnection* connection)
{
    // The type number decides the static_cast in each case, so a case must cast to exactly the
    // class that reports that type.
    switch (message.type().value()) {
    case NetworkMessageType::HandshakeRequest: {
        const auto& request = static_cast<const HandshakeRequest&>(message);
        const int version = request.clientProtocolVersion();
        // Recorded before the check below, so the connection also knows a version that is refused.
        connection->setClientProtocolVersion(version);
        ResponseError error;
        // A mismatch does not close the connection here; the response just carries the error.
        // Version 20 is told that versions from 21 to 21 are expected.
        if (version != ProtocolVersion) {
            error = ResponseError(QStringLiteral("Unsupported protocol version provided by client: %1; while server "
                                                 "expects protocol version from %2 to %3")
                                      .arg(version)
                                      .arg(ProtocolVersion)
                                      .arg(ProtocolVersion));
        }
        connection->sendToClient(HandshakeResponse(request.requestId(), error, ProtocolVersion, ProtocolVersion,
                                                   HostPort(), m_server->engine()->serverPropertyEngine()->serverId(),
                                                   NetworkMessageType::all()));
        return;
    }
    case NetworkMessageType::TcpPingRequest: {
        const auto& request = static_cast<const TcpPingRequest&>(message);
        // No session exists yet whose ping statistics it could feed.
        connection->sendToClient(TcpPingResponse(request.requestId(), request.clientTimestampUtcInMillis(),
                                                 QDateTime::currentMSecsSinceEpoch()));
        return;
    }
    default:
        connection->sendToClient(
            ServerErrorEvent(QStringLiteral("Unhandled case: ") + QString::number(int(message.type().value()))));
        return;
    }
}
