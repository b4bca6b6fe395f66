#include "DataSyncRequiredEventSender.h"

#include "CalyteServer.h"
#include "ConnectionSelector.h"
#include "DataSyncRequiredEvent.h"
#include "GreenTimer.h"

#include <algorithm>

DataSyncRequiredEventSender::DataSyncRequiredEventSender(CalyteServer* server, QObject* parent)
    : QObject(parent)
    , m_server(server)
    , m_timer(new GreenTimer(this))
{
    m_timer->setSingleShot(true);
    connect(m_timer, &GreenTimer::timeout, this, &DataSyncRequiredEventSender::onService);
}

void DataSyncRequiredEventSender::sendToUsers(const FlatSet<qint64>& userIds)
{
    for (qint64 userId : userIds)
        m_pendingUserIds.insert(userId);
    if (m_pendingUserIds.isEmpty())
        return;
    if (!m_timer->isActive())
        m_pendingSince.start();
    // Each request postpones the notice, but a steady stream of requests cannot hold it back
    // beyond the maximum delay.
    const CalyteServerIntervals& intervals = m_server->config().intervals();
    const qint64 remaining = std::max<qint64>(0, intervals.dataSyncMaxDelayMillis - m_pendingSince.elapsed());
    m_timer->start(std::min(intervals.dataSyncMergeMillis, remaining));
}

void DataSyncRequiredEventSender::onService()
{
    // One list for all, so the event is framed once: a connection belongs to one user, so each
    // gets it once, in the order the users are taken.
    const ConnectionSelector selector(m_server);
    const QSet<qint64> userIds = std::exchange(m_pendingUserIds, {});
    TcpConnectionList connections;
    for (qint64 userId : userIds)
        connections += selector.connectionsByUserId(userId);
    connections.sendToAll(client_server_protocol::DataSyncRequiredEvent(false));
}
