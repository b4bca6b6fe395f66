#include "TcpSocketWorkerThread.h"

#include "EpollEventDispatcher.h"
#include "ExecutionMonitor.h"
#include "StringUtil.h"
#include "TcpSocketWorker.h"

#include <openssl/crypto.h>

namespace tcp_connection_impl {

TcpSocketWorkerThread::TcpSocketWorkerThread()
    : m_context(new QObject())
{
    setObjectName(StringUtil::shortClassNameFromFullMethodName(QString::fromLatin1(Q_FUNC_INFO)) + QLatin1Char('-')
                  + QString::number(quintptr(this), 16));
    m_context->moveToThread(this);
    EpollEventDispatcher::install(this);
    start(QThread::InheritPriority);
}

TcpSocketWorkerThread::~TcpSocketWorkerThread()
{
    QMetaObject::invokeMethod(m_context, [this] { exit(0); }, Qt::QueuedConnection);
    wait();
    delete m_context;
}

void TcpSocketWorkerThread::startInThisThread(TcpSocketWorker* worker)
{
    worker->moveToThread(this);
    QMetaObject::invokeMethod(worker, &TcpSocketWorker::init, Qt::AutoConnection);
}

void TcpSocketWorkerThread::run()
{
    ExecutionMonitor::execute([this] { QThread::run(); });
    // The TLS sockets left OpenSSL state in this thread. Free it here: wait() returns before the
    // thread-local destructors run, so a process ending right after would still hold it.
    OPENSSL_thread_stop();
}

}  // namespace tcp_connection_impl
