#pragma once

#include <QList>
#include <QObject>

namespace tcp_connection_impl {

class TcpSocketWorker;
class TcpSocketWorkerThread;

// The socket worker threads, one per hardware thread, created together on first use.
class TcpSocketWorkerThreadPool
{
public:
    // Created on first use. Main thread only.
    static TcpSocketWorkerThreadPool* global();
    // Stops and deletes the threads, once no worker is left to serve (the application does this
    // after deleting the server, while the logger still runs). Nothing before the first use.
    static void shutdownGlobal();

    int threadCount() const { return int(m_threads.size()); }
    const QList<TcpSocketWorkerThread*>& threads() const { return m_threads; }

    // Hands the worker to a thread picked uniformly at random.
    void startInWorkerThread(TcpSocketWorker* worker);

    // Main thread: the context of the next thread in turn, for a socket made there.
    QObject* nextThreadContext();

    // Uniform in [0, count) by rejection over the smallest power-of-two mask, without modulo bias.
    static int randomIndex(int count);

private:
    TcpSocketWorkerThreadPool();
    ~TcpSocketWorkerThreadPool();

    QList<TcpSocketWorkerThread*> m_threads;
    qsizetype m_nextThread = 0;
};

}  // namespace tcp_connection_impl
