#pragma once

#include "InboundBacklog.h"
#include "NetworkMessage.h"
#include "TcpSocketWorkerStats.h"

#include <QByteArray>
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
class TcpSocketWorker : public QObject
{
    Q_OBJECT

public:
    static constexpr int DefaultReadTimeoutMillis = 45000;
    static constexpr int MaxFramePayloadSize = 8388608;
    // Counts the bytes the socket has not written yet too: the socket accepts everything, so a
    // client that stops reading would otherwise grow the server's memory without limit.
    static constexpr qint64 OutBufferCap = 41943040;
    static constexpr int FlushRetryMillis = 100;
    // While the main thread lags behind, how often a paused worker looks whether it may read again.
    static constexpr int BacklogPollMillis = 50;
    // Bounds what the socket takes from the network while the worker does not read.
    static constexpr qint64 SocketReadBufferSize = 1024 * 1024;

    // In the socket's thread; the worker becomes the socket's parent and may then be moved.
    TcpSocketWorker(QTcpSocket* socket, std::shared_ptr<InboundBacklog> backlog,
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
    void pauseReading();
    void onBacklogPoll();
    void queueFrame(const QByteArray& frame);
    qint64 unwrittenSocketBytes() const;

    QTcpSocket* m_socket;
    TcpSocketWorkerStats m_stats;
    bool m_isCompressionEnabled = false;
    QByteArray m_inBuffer;
    QByteArray m_outBuffer;
    GreenTimer* m_pingTimer = nullptr;
    qint64 m_lastReadUtcMillis = 0;
    const int m_readTimeoutMillis;
    const std::shared_ptr<InboundBacklog> m_backlog;
    GreenTimer* m_backlogPollTimer = nullptr;
    bool m_isReadingPaused = false;
    bool m_isDisconnectReported = false;
};

}  // namespace tcp_connection_impl
