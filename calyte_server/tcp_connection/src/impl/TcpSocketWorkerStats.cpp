/*
 * Stamps the start and end of a socket's time with the wall clock and joins them with the byte
 * totals counted inline in the class into one log line.
 */
#include "TcpSocketWorkerStats.h"

#include "DataSizeFormatter.h"
#include "TimeUtil.h"

#include <QDateTime>

namespace tcp_connection_impl {

TcpSocketWorkerStats::TcpSocketWorkerStats(const QHostAddress& peerAddress)
    : m_peerAddress(peerAddress)
    , m_createdUtcMillis(QDateTime::currentMSecsSinceEpoch())
{
}

void TcpSocketWorkerStats::onSocketDestroyed()
{
    m_destroyedUtcMillis = QDateTime::currentMSecsSinceEpoch();
}

QString TcpSocketWorkerStats::toStringForLog() const
{
    // Needs onSocketDestroyed() first: until then the end stamp is 0 and the uptime comes out
    // negative.
    return QStringLiteral("Peer: ") + m_peerAddress.toString() + QStringLiteral(", Uptime: ")
           + TimeUtil::formatUptime(m_destroyedUtcMillis - m_createdUtcMillis) + QStringLiteral(", Sent: ")
           + DataSizeFormatter::format(m_bytesSent) + QStringLiteral(", Received: ")
           + DataSizeFormatter::format(m_bytesReceived);
}

}  // namespace tcp_connection_impl
