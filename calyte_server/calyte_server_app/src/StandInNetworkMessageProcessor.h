#pragma once

#include "NetworkMessage.h"

#include <QObject>

class CalyteServer;
class TcpConnection;

// Stand-in for the request processor until request handling is built: answers the handshake
// (recording the client's protocol version on its connection) and the TCP ping as the real
// handlers do, and every other message with a ServerErrorEvent "Unhandled case: " and its type
// number.
class StandInNetworkMessageProcessor : public QObject
{
    Q_OBJECT

public:
    static constexpr int ProtocolVersion = 21;

    // A child of the server.
    explicit StandInNetworkMessageProcessor(CalyteServer* server);

public slots:
    void onNetworkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);

private:
    CalyteServer* const m_server;
};
