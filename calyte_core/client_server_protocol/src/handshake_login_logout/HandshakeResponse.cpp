/*
 * Builds the response either from an error alone or with the full set of handshake data.
 */
#include "HandshakeResponse.h"

namespace client_server_protocol {

// Both version numbers stay 0, and the redirect, server id and type set stay default-constructed.
HandshakeResponse::HandshakeResponse(int requestId, const ResponseError& error)
    : ResponseOf(requestId, error)
{
}

// The error is passed on as given, so one response can hold an error together with the version
// range or a redirect.
HandshakeResponse::HandshakeResponse(int requestId, const ResponseError& error,
                                     qint16 minProtocolVersionSupportedByServer,
                                     qint16 maxProtocolVersionSupportedByServer, const HostPort& redirectHostPort,
                                     const QByteArray& serverId,
                                     const FlatSet<short>& networkMessageTypesSupportedByServer)
    : ResponseOf(requestId, error)
    , m_minProtocolVersionSupportedByServer(minProtocolVersionSupportedByServer)
    , m_maxProtocolVersionSupportedByServer(maxProtocolVersionSupportedByServer)
    , m_redirectHostPort(redirectHostPort)
    , m_serverId(serverId)
    , m_networkMessageTypesSupportedByServer(networkMessageTypesSupportedByServer)
{
}

}  // namespace client_server_protocol
