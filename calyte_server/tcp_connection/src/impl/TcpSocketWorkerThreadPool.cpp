/*
 * Spreads socket workers over a fixed set of threads owned by one global object. A finished worker
 * goes to a random thread, while a socket still to be made gets a thread's context by turns.
 * Neither the global pointer nor the turn counter is locked.
 */
#include "TcpSocketWorkerThreadPool.h"

#include "FreedMemoryReturn.h"
#include "TcpSocketWorkerThread.h"

#include <QRandomGenerator>
#include <QThread>

namespace tcp_connection_impl {

namespace {

TcpSocketWorkerThreadPool* globalPool = nullptr;

}  // namespace

TcpSocketWorkerThreadPool* TcpSocketWorkerThreadPool::global()
{
    if (globalPool == nullptr)
        globalPool = new TcpSocketWorkerThreadPool();
    return globalPool;
}

void TcpSocketWorkerThreadPool::shutdownGlobal()
{
    delete globalPool;
    // Lets a later global() build a new pool.
    globalPool = nullptr;
}

TcpSocketWorkerThreadPool::TcpSocketWorkerThreadPool()
{
    // Made with the server's listener, before its traffic.
    FreedMemoryReturn::configureAllocator();
    // At least one thread, since both ways of choosing need a non-empty list.
    const int count = qMax(1, QThread::idealThreadCount());
    for (int i = 0; i < count; ++i)
        m_threads.append(new TcpSocketWorkerThread());
}

TcpSocketWorkerThreadPool::~TcpSocketWorkerThreadPool()
{
    for (TcpSocketWorkerThread* thread : m_threads)
        delete thread;
}

void TcpSocketWorkerThreadPool::startInWorkerThread(TcpSocketWorker* worker)
{
    m_threads.at(randomIndex(int(m_threads.size())))->startInThisThread(worker);
}

QObject* TcpSocketWorkerThreadPool::nextThreadContext()
{
    TcpSocketWorkerThread* thread = m_threads.at(m_nextThread);
    m_nextThread = (m_nextThread + 1) % m_threads.size();
    return thread->context();
}

int TcpSocketWorkerThreadPool::randomIndex(int count)
{
    // Needs count of at least 1. For 6 the mask grows 0, 1, 3, 7, and a drawn 6 or 7 is drawn
    // again.
    quint32 mask = 0;
    while (mask < quint32(count - 1))
        mask = (mask << 1) | 1u;
    for (;;) {
        const quint32 value = QRandomGenerator::global()->generate() & mask;
        if (value < quint32(count))
            return int(value);
    }
}

}  // namespace tcp_connection_impl
