#pragma once

#include "MessageBody.h"

namespace client_server_protocol {

// The first message of a connection. A client that lists the compression marker 0x7F00 among its
// types accepts compressed bodies.
class HandshakeRequest : public RequestOf<HandshakeRequest>
{
public:
    HandshakeRequest() = default;
    HandshakeRequest(int requestId, qint32 clientProtocolVersion, const HostPort& calyteServerHostPort,
                     const FlatSet<short>& networkMessageTypesSupportedByClient);

    qint32 clientProtocolVersion() const { return m_clientProtocolVersion; }
    // Sent by the client; the server does not act on it.
    const HostPort& calyteServerHostPort() const { return m_calyteServerHostPort; }
    const FlatSet<short>& networkMessageTypesSupportedByClient() const { return m_networkMessageTypesSupportedByClient; }

    // The host and port come together or not at all, the set only after them.
    static auto body()
    {
        return declareBody(CALYTE_ITEM(m_clientProtocolVersion), CALYTE_ITEM(m_calyteServerHostPort).optional(),
                           CALYTE_ITEM(m_networkMessageTypesSupportedByClient).optional())
            .logsReaderError();
    }

private:
    qint32 m_clientProtocolVersion = 0;
    HostPort m_calyteServerHostPort;
    FlatSet<short> m_networkMessageTypesSupportedByClient;
};

}  // namespace client_server_protocol
