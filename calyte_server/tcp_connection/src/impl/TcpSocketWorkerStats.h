#pragma once

#include <QHostAddress>
#include <QString>
#include <QtGlobal>

namespace tcp_connection_impl {

// What one socket worker exchanged with its socket (plaintext above TLS) and for how long.
class TcpSocketWorkerStats
{
public:
    explicit TcpSocketWorkerStats(const QHostAddress& peerAddress);

    void onDataSent(qint64 bytes) { m_bytesSent += bytes; }
    void onDataReceived(qint64 bytes) { m_bytesReceived += bytes; }
    void onSocketDestroyed();

    const QHostAddress& peerAddress() const { return m_peerAddress; }
    qint64 bytesSent() const { return m_bytesSent; }
    qint64 bytesReceived() const { return m_bytesReceived; }

    // "Peer: <address>, Uptime: <uptime>, Sent: <size>, Received: <size>"
    QString toStringForLog() const;

private:
    QHostAddress m_peerAddress;
    qint64 m_createdUtcMillis;
    qint64 m_bytesSent = 0;
    qint64 m_bytesReceived = 0;
    qint64 m_destroyedUtcMillis = 0;
};

}  // namespace tcp_connection_impl
