/*
 * Fills the members that body() declares as items, in the same order, and hands the request id to
 * the base class.
 */
#include "HandshakeRequest.h"

namespace client_server_protocol {

HandshakeRequest::HandshakeRequest(int requestId, qint32 clientProtocolVersion, const HostPort& calyteServerHostPort,
                                   const FlatSet<short>& networkMessageTypesSupportedByClient)
    : RequestOf(requestId)
    , m_clientProtocolVersion(clientProtocolVersion)
    , m_calyteServerHostPort(calyteServerHostPort)
    , m_networkMessageTypesSupportedByClient(networkMessageTypesSupportedByClient)
{
}

}  // namespace client_server_protocol
