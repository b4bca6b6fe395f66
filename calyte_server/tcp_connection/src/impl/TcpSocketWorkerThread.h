#pragma once

#include <QThread>

namespace tcp_connection_impl {

class TcpSocketWorker;

// One thread of socket workers: an event loop under the crash guard. Its name is the class name,
// a hyphen and the object's address in hexadecimal.
class TcpSocketWorkerThread : public QThread
{
    Q_OBJECT

public:
    // Starts the thread.
    TcpSocketWorkerThread();
    // Lets the events already posted to the thread run (the workers' deletions among them), then
    // ends its loop and waits for it.
    ~TcpSocketWorkerThread() override;

    // Main thread: moves the worker with its socket here and queues its init().
    void startInThisThread(TcpSocketWorker* worker);
    // An object of this thread that lives as long as its loop: what is queued to it runs in the
    // order it was posted among the calls queued to the thread's workers.
    QObject* context() const { return m_context; }

protected:
    void run() override;

private:
    // Lives in the thread, so that the quit is queued behind what was posted before.
    QObject* m_context;
};

}  // namespace tcp_connection_impl
