#include "WorkerThreadSocketReceiver.h"

#include "WorkerThreadSocket.h"

#include <QMutex>
#include <QTcpSocket>

struct WorkerThreadSocketReceiver::Link
{
    QMutex mutex;
    WorkerThreadSocketReceiver* receiver = nullptr;
};

WorkerThreadSocketReceiver::WorkerThreadSocketReceiver(QObject* parent)
    : QObject(parent)
    , m_link(std::make_shared<Link>())
{
    m_link->receiver = this;
}

WorkerThreadSocketReceiver::~WorkerThreadSocketReceiver()
{
    QMutexLocker lock(&m_link->mutex);
    m_link->receiver = nullptr;
}

std::function<void(QTcpSocket*)> WorkerThreadSocketReceiver::handover() const
{
    return [link = m_link](QTcpSocket* socket) {
        // Posted under the lock: the receiver cannot go in between, and when it goes before the
        // event runs, the event's deletion deletes the stand-in with its socket.
        QMutexLocker lock(&link->mutex);
        WorkerThreadSocketReceiver* receiver = link->receiver;
        if (receiver == nullptr) {
            lock.unlock();
            socket->deleteLater();
            return;
        }
        WorkerThreadSocket::handOver(socket, receiver,
                                     [receiver](QTcpSocket* standIn) { emit receiver->socketReady(standIn); });
    };
}
