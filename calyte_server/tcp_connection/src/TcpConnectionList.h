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

    // A copy to every connection of allByClientProtocolVersionRange(0, 32767), in order: a
    // connection without handshake gets nothing.
    void sendToAll(const client_server_protocol::NetworkMessage& message) const;
    // Each connection once, nulls left out, whose protocol version lies in the range.
    TcpConnectionList allByClientProtocolVersionRange(qint16 minVersion, qint16 maxVersion) const;
    // Removes the connections bound to the id (an empty id: the unbound ones) and every null.
    void removeAllByUserSessionId(const QByteArray& userSessionId);
};
