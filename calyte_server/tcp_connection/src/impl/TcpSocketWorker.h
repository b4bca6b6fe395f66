#pragma once

#include "NetworkMessage.h"
#include "TcpSocketWorkerStats.h"
#include "TrafficAccount.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <memory>

class GreenTimer;
class QTcpSocket;

namespace tcp_connection_impl {

class SharedOutgoingFrames;

// The socket side of one native client connection, living in a worker thread: reads the TLS
// socket, cuts DataFrame frames, decodes their messages and hands them over; encodes, frames and
// writes the messages it is given; ends the connection after the read time-out. It talks to its
// connection on the main thread only through queued signals.
//
// It reads only while the connection is within its bound (TrafficAccount): a peer that writes
// faster than the main thread serves, or than it reads its answers, is held back by TCP. While
// the peer does not take its unsent answers, the read time-out counts from their last move.
class TcpSocketWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultReadTimeoutMillis = 45000;
    static constexpr int MaxFramePayloadSize = 8388608;
    // Counts the bytes the socket has not written yet too: a client that stops reading while
    // events keep coming would otherwise grow the server's memory without limit.
    static constexpr qint64 OutBufferCap = 41943040;
    // What the socket is given ahead of the network; the rest waits in its frames.
    static constexpr qint64 SocketWriteAheadBytes = 256 * 1024;
    static constexpr qsizetype OutChunkBytes = 64 * 1024;
    static constexpr int FlushRetryMillis = 100;
    // While reading is paused, how often the worker looks whether it may read again.
    static constexpr int PausePollMillis = 50;
    // Bounds what the socket takes from the network while the worker does not read.
    static constexpr qint64 SocketReadBufferSize = 1024 * 1024;

    // In the socket's thread; the worker becomes the socket's parent and may then be moved.
    TcpSocketWorker(QTcpSocket* socket, std::shared_ptr<TrafficAccount> traffic,
                    int readTimeoutMillis = DefaultReadTimeoutMillis);
    ~TcpSocketWorker() override;

    // Worker thread, once.
    void init();
    void sendToClientWithDeletion(QSharedPointer<client_server_protocol::NetworkMessage> message);
    // The same as sendToClientWithDeletion for a message that goes to many: its frame of this
    // client's form, encoded once for all of them.
    void sendSharedFrames(const std::shared_ptr<const SharedOutgoingFrames>& frames);
    // Drops what is unsent and closes the socket at once.
    void abortConnection();
    // Queued by the main thread once it has taken half of the messages waiting for it.
    void onRoomForMessages();

    // Any thread: the pointer is fixed for the worker's life.
    const std::shared_ptr<TrafficAccount>& traffic() const { return m_traffic; }

signals:
    void networkMessageCreated(QSharedPointer<client_server_protocol::NetworkMessage> message);
    void disconnectedFromHost();

public slots:
    void onSocketReadyRead();
    void flushOutBuffer();
    void onSocketDisconnectedFromHost();

private:
    void onPingTimeout();
    void onNetworkMessageCreated(QSharedPointer<client_server_protocol::NetworkMessage> message);
    void decodeFrames();
    bool mayHandOver();
    // Pauses or resumes reading as the connection's bound and the main thread's queue allow.
    void updateReading();
    // Hands waiting frames over and reads again where the bound now allows it.
    void resume();
    void onBytesTaken();
    void onPostedTaken();
    // While paused, the read time-out runs as long as unsent bytes wait for the peer.
    void watchUnsentWhilePaused();
    void reportDisconnection();
    void queueFrame(const QByteArray& frame);
    void clearOutFrames();
    qint64 unwrittenSocketBytes() const;
    qint64 unsentBytes() const { return m_outQueuedBytes + unwrittenSocketBytes(); }

    QTcpSocket* m_socket;
    TcpSocketWorkerStats m_stats;
    bool m_isCompressionEnabled = false;
    QByteArray m_inBuffer;
    // Frames not given to the socket yet, small ones together in chunks, the first from
    // m_outHeadOffset on: each goes as it is written, and a large one to many connections stays
    // shared until then.
    QList<QByteArray> m_outFrames;
    qsizetype m_outHeadOffset = 0;
    qint64 m_outQueuedBytes = 0;
    GreenTimer* m_pingTimer = nullptr;
    qint64 m_lastReadUtcMillis = 0;
    const int m_readTimeoutMillis;
    const std::shared_ptr<TrafficAccount> m_traffic;
    GreenTimer* m_pausePollTimer = nullptr;
    bool m_isReadingPaused = false;
    // Frames wait undecoded: the main thread's queue is full, answers posted to the worker wait,
    // or the requests and unsent bytes held are over the bound.
    bool m_isHandOverBlocked = false;
    // The peer has gone while frames of it still wait to be handed over.
    bool m_isDisconnectPending = false;
    bool m_isDisconnectReported = false;
    bool m_isAborted = false;
    qint64 m_peakHeldBytes = 0;
};

}  // namespace tcp_connection_impl
