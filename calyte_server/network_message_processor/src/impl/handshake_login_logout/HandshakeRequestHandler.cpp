/*
 * Compares the client's protocol version with the single one supported here and answers with the
 * server's details. A mismatch travels as an error inside an otherwise full response; the handler
 * closes nothing itself.
 */
#include "HandshakeRequestHandler.h"

#include "CalyteServer.h"
#include "Engine.h"
#include "HandshakeResponse.h"
#include "ServerPropertyEngine.h"
#include "TcpConnection.h"

using namespace client_server_protocol;

namespace network_message_processor_impl {

Response* HandshakeRequestHandler::handle()
{
    const int version = m_request.clientProtocolVersion();
    // Whatever the value: connections are chosen by protocol version range.
    if (TcpConnection* connection = findRequesterConnection())
        connection->setClientProtocolVersion(version);
    ResponseError error;
    // Only an exact match passes: with 21 here, clients at 20 and 22 both get the error.
    if (version != ProtocolVersion) {
        error = ResponseError(QStringLiteral("Unsupported protocol version provided by client: %1; while server "
                                             "expects protocol version from %2 to %3")
                                  .arg(version)
                                  .arg(ProtocolVersion)
                                  .arg(ProtocolVersion));
    }
    // Both ends of the range are filled in on refusal too.
    return new HandshakeResponse(m_request.requestId(), error, ProtocolVersion, ProtocolVersion, HostPort(),
                                 server()->engine()->serverPropertyEngine()->serverId(), NetworkMessageType::all());
}

CALYTE_REQUEST_HANDLER(HandshakeRequestHandler)

}  // namespace network_message_processor_impl
