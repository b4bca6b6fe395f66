#pragma once

#include "NetworkMessage.h"

#include <QByteArray>
#include <QList>

class TcpConnection;

// An ordered list of connections as the server's parts hand them around. It may hold a
// connection twice or a null; the operations log such entries and never dereference a null.
class TcpConnectionList : public QList<TcpConnection*>
{
public:
    using QList<TcpConnection*>::QList;

    // To every connection of allByClientProtocolVersionRange(0, 32767): a connection without
    // handshake gets nothing. One copy for all, framed once per form in the worker threads and
    // handed to each worker thread in one call, so that each connection gets it in its order
    // among what else it is sent. The CommitGate holds it as it holds TcpConnection::sendToClient.
    void sendToAll(const client_server_protocol::NetworkMessage& message) const;
    // Each connection once, nulls left out, whose protocol version lies in the range.
    TcpConnectionList allByClientProtocolVersionRange(qint16 minVersion, qint16 maxVersion) const;
    // Removes the connections bound to the id (an empty id: the unbound ones) and every null.
    void removeAllByUserSessionId(const QByteArray& userSessionId);
};
