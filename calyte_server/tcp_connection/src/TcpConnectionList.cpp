#include "TcpConnectionList.h"

#include "CommitGate.h"
#include "SharedOutgoingFrames.h"
#include "TcpConnection.h"
#include "TcpSocketWorker.h"
#include "TcpSocketWorkerThread.h"
#include "TrafficAccount.h"

#include <QDebug>
#include <memory>
#include <utility>
#include <vector>

using client_server_protocol::NetworkMessage;
using tcp_connection_impl::SharedOutgoingFrames;
using tcp_connection_impl::TcpSocketWorker;
using tcp_connection_impl::TcpSocketWorkerThread;

namespace {

void logNull()
{
    qCritical() << "The nullptr encountered while a Connection* expected.";
}

// The workers of one thread. A worker outlives every call queued to it before its connection's
// destruction, which posts its deletion behind them (or holds it in the CommitGate behind them).
struct WorkerGroup
{
    QThread* thread = nullptr;
    // Null where the thread is not a socket worker thread: then each worker gets its own call.
    QObject* context = nullptr;
    std::vector<TcpSocketWorker*> workers;
};

using WorkerGroups = std::vector<WorkerGroup>;

WorkerGroups groupByThread(const TcpConnectionList& connections,
                           std::pair<TcpSocketWorker*, QThread*> (*workerOf)(TcpConnection*))
{
    WorkerGroups groups;
    for (TcpConnection* connection : connections) {
        const auto [worker, thread] = workerOf(connection);
        // A handful of threads: a linear search beats hashing.
        auto group = groups.begin();
        while (group != groups.end() && group->thread != thread)
            ++group;
        if (group == groups.end()) {
            auto* workerThread = qobject_cast<TcpSocketWorkerThread*>(thread);
            groups.push_back(WorkerGroup{thread, workerThread != nullptr ? workerThread->context() : nullptr, {}});
            group = groups.end() - 1;
        }
        group->workers.push_back(worker);
    }
    return groups;
}

void post(const WorkerGroups& groups, const std::shared_ptr<const SharedOutgoingFrames>& frames)
{
    for (const WorkerGroup& group : groups) {
        for (TcpSocketWorker* worker : group.workers)
            worker->traffic()->addPosted();
        if (group.context != nullptr) {
            QMetaObject::invokeMethod(
                group.context,
                [workers = group.workers, frames] {
                    for (TcpSocketWorker* worker : workers)
                        worker->sendSharedFrames(frames);
                },
                Qt::QueuedConnection);
            continue;
        }
        for (TcpSocketWorker* worker : group.workers) {
            QMetaObject::invokeMethod(
                worker, [worker, frames] { worker->sendSharedFrames(frames); }, Qt::QueuedConnection);
        }
    }
}

void abortAll(const WorkerGroups& groups)
{
    for (const WorkerGroup& group : groups) {
        for (TcpSocketWorker* worker : group.workers)
            QMetaObject::invokeMethod(worker, &TcpSocketWorker::abortConnection, Qt::QueuedConnection);
    }
}

}  // namespace

void TcpConnectionList::sendToAll(const NetworkMessage& message) const
{
    TcpConnectionList targets = allByClientProtocolVersionRange(0, 32767);
    // Those waiting for their end after the peer left: their workers would drop the frames.
    targets.removeIf([](const TcpConnection* connection) { return connection->m_isPeerGone; });
    if (targets.isEmpty())
        return;
    std::unique_ptr<const NetworkMessage> copy(message.clone());
    if (copy == nullptr)
        return;
    const auto frames = std::make_shared<const SharedOutgoingFrames>(std::move(copy));
    const WorkerGroups groups = groupByThread(targets, [](TcpConnection* connection) {
        // A worker stays in the thread it was started in.
        if (connection->m_workerThread == nullptr)
            connection->m_workerThread = connection->m_socketWorker->thread();
        return std::make_pair(connection->m_socketWorker, connection->m_workerThread);
    });

    CommitGate* gate = CommitGate::global();
    if (!gate->isHolding()) {
        post(groups, frames);
        return;
    }
    // As for one connection: held for the workers, and when the transaction is lost every
    // connection of the list ends instead.
    gate->hold(
        targets.first()->m_socketWorker, [groups, frames] { post(groups, frames); }, [groups] { abortAll(groups); },
        int(targets.size()));
}

TcpConnectionList TcpConnectionList::allByClientProtocolVersionRange(qint16 minVersion, qint16 maxVersion) const
{
    // A mark per selection tells a connection taken already without a set of them.
    static quint64 selections = 0;
    const quint64 mark = ++selections;
    TcpConnectionList result;
    result.reserve(size());
    for (TcpConnection* connection : *this) {
        if (connection == nullptr) {
            logNull();
            continue;
        }
        if (connection->m_selectionMark == mark) {
            qCritical() << "Duplicate connection encountered. Ignored.";
            continue;
        }
        const int version = connection->clientProtocolVersion();
        if (minVersion <= version && version <= maxVersion) {
            connection->m_selectionMark = mark;
            result.append(connection);
        }
    }
    return result;
}

void TcpConnectionList::removeAllByUserSessionId(const QByteArray& userSessionId)
{
    removeIf([&userSessionId](const TcpConnection* connection) {
        if (connection == nullptr) {
            logNull();
            return true;
        }
        return connection->userSessionId() == userSessionId;
    });
}
