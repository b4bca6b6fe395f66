/*
 * Holds the server's answer to a handshake and declares how it is laid out as body items. The
 * constructors fill the members, body() ties those same members to their places in the item list,
 * and the getters hand them out unchanged.
 */
#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The server's version range, where to connect instead, its id and the types it knows.
class HandshakeResponse : public ResponseOf<HandshakeResponse>
{
public:
    HandshakeResponse() = default;
    HandshakeResponse(int requestId, const ResponseError& error);
    HandshakeResponse(int requestId, const ResponseError& error, qint16 minProtocolVersionSupportedByServer,
                      qint16 maxProtocolVersionSupportedByServer, const HostPort& redirectHostPort,
                      const QByteArray& serverId, const FlatSet<short>& networkMessageTypesSupportedByServer);

    qint16 minProtocolVersionSupportedByServer() const { return m_minProtocolVersionSupportedByServer; }
    qint16 maxProtocolVersionSupportedByServer() const { return m_maxProtocolVersionSupportedByServer; }
    // Null when there is no redirect.
    const HostPort& redirectHostPort() const { return m_redirectHostPort; }
    const QByteArray& serverId() const { return m_serverId; }
    const FlatSet<short>& networkMessageTypesSupportedByServer() const { return m_networkMessageTypesSupportedByServer; }

    static auto body()
    {
        // Items are taken one after another, so changing their order changes the wire form. The
        // server id and the type set may be missing from the end of the body; the version range
        // and the redirect are not declared optional.
        return declareBody(CALYTE_ITEM(m_minProtocolVersionSupportedByServer),
                           CALYTE_ITEM(m_maxProtocolVersionSupportedByServer),
                           CALYTE_ITEM_AS(ValidHostAndPortOrNull, m_redirectHostPort), CALYTE_ITEM(m_serverId).optional(),
                           CALYTE_ITEM(m_networkMessageTypesSupportedByServer).optional());
    }

private:
    // Stays 0, like the maximum, when the response is built from an error alone.
    qint16 m_minProtocolVersionSupportedByServer = 0;
    qint16 m_maxProtocolVersionSupportedByServer = 0;
    HostPort m_redirectHostPort;
    QByteArray m_serverId;
    FlatSet<short> m_networkMessageTypesSupportedByServer;
};

}  // namespace client_server_protocol
