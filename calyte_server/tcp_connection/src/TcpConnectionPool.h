#pragma once

#include "NetworkMessage.h"
#include "TcpConnection.h"
#include "TcpConnectionList.h"

#include <QByteArray>
#include <QHash>
#include <QMultiHash>
#include <QObject>

class QTcpSocket;

// Creates and indexes every native client connection: by its 16 id bytes and by the user
// session it is bound to. The connections are its QObject children. Main thread only.
class TcpConnectionPool : public QObject
{
    Q_OBJECT

public:
    // readTimeoutMillis: given to every connection; only tests shorten it.
    explicit TcpConnectionPool(QObject* parent, int readTimeoutMillis = TcpConnection::DefaultReadTimeoutMillis);

    // Takes over an encrypted socket on which the framed protocol was detected.
    void createConnection(QTcpSocket* socket);

    // Keyed by the id bytes themselves: distinct ids never meet under one key.
    TcpConnection* findConnectionByConnectionId(const QByteArray& connectionId) const;
    // The most recently bound first; empty when none.
    TcpConnectionList connectionsByUserSessionId(const QByteArray& userSessionId) const;
    // Counted in place, for the checks made on every session and connection event.
    int connectionCountByUserSessionId(const QByteArray& userSessionId) const
    {
        return int(m_connectionsByUserSessionId.count(userSessionId));
    }
    int connectionCount() const { return int(m_connectionsByConnectionId.size()); }

    // Stops the socket worker threads after the deletions of their workers have run. The
    // application calls it once the server and with it every connection is gone, while the
    // logger still runs.
    static void stopWorkerThreads();

signals:
    void connectionCreated(TcpConnection* connection);
    void userSessionIdSet(TcpConnection* connection);
    // Before the connection leaves the indexes: it is still found by id and by session id.
    void connectionIsAboutToBeDestroyed(TcpConnection* connection);
    void connectionDestroyed();
    void networkMessage(const client_server_protocol::NetworkMessage& message, TcpConnection* connection);

public slots:
    void onUserSessionIdSet(TcpConnection* connection);
    void onConnectionIsAboutToBeDestroyed(TcpConnection* connection);

private:
    const int m_readTimeoutMillis;
    QHash<QByteArray, TcpConnection*> m_connectionsByConnectionId;
    QMultiHash<QByteArray, TcpConnection*> m_connectionsByUserSessionId;
};
