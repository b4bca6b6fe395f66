#pragma once

#include "NetworkMessage.h"
#include "TcpConnection.h"
#include "TcpConnectionList.h"

#include <QByteArray>
#include <QHash>
#include <QMultiHash>
#include <QObject>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QTcpSocket;

// Creates and indexes every native client connection: by its 16 id bytes and by the user
// session it is bound to. The connections are its QObject children. Main thread only.
class TcpConnectionPool : public QObject
{
    Q_OBJECT

public:
    // readTimeoutMillis: given to every connection; only tests shorten it.
    explicit TcpConnectionPool(QObject* parent, int readTimeoutMillis = TcpConnection::DefaultReadTimeoutMillis);
    ~TcpConnectionPool() override;

    // Takes over an encrypted socket on which the framed protocol was detected.
    void createConnection(QTcpSocket* socket);

    // For a listener whose sockets are made in the socket worker threads: the picker of the
    // thread for each accepted socket (main thread; making it starts the threads), and the
    // hand-over of an encrypted framed socket, called in that thread: its worker is made there,
    // and the connection on the main thread as createConnection() makes it. A socket handed
    // over after the pool is gone is closed.
    static std::function<QObject*()> socketThreadPicker();
    std::function<void(QTcpSocket*)> socketThreadHandover() const;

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

    // Connections whose peer has gone end in the order reported, at most this many on each pass
    // of the event loop: a wave of thousands leaves room for the other events in between.
    static constexpr int EndsPerPass = 64;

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
    struct Link;

    void adopt(TcpConnection* connection);
    void onConnectionDisconnected(TcpConnection* connection);
    void endDisconnectedConnections();

    const int m_readTimeoutMillis;
    // Shared with the hand-overs running in the worker threads.
    const std::shared_ptr<Link> m_link;
    QHash<QByteArray, TcpConnection*> m_connectionsByConnectionId;
    QMultiHash<QByteArray, TcpConnection*> m_connectionsByUserSessionId;
    // The connections whose peer has gone and that wait for their end, in the order reported,
    // from m_disconnectedHead on. An entry whose number is no longer in the hash is skipped: its
    // connection went otherwise. Emptied, the vector keeps its room: a wave allocates nothing.
    std::vector<std::pair<TcpConnection*, quint64>> m_disconnected;
    size_t m_disconnectedHead = 0;
    QHash<TcpConnection*, quint64> m_disconnectedNumbers;
    quint64 m_nextDisconnectedNumber = 0;
};
