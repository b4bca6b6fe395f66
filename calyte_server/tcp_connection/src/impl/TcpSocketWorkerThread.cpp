#include "TcpSocketWorkerThread.h"

#include "ExecutionMonitor.h"
#include "StringUtil.h"
#include "TcpSocketWorker.h"

namespace tcp_connection_impl {

TcpSocketWorkerThread::TcpSocketWorkerThread()
    : m_context(new QObject())
{
    setObjectName(StringUtil::shortClassNameFromFullMethodName(QString::fromLatin1(Q_FUNC_INFO)) + QLatin1Char('-')
                  + QString::number(quintptr(this), 16));
    m_context->moveToThread(this);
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
}

}  // namespace tcp_connection_impl
