/*
 * Keeps a single-shot timer running while the connection pool is empty and ends the application's
 * event loop when it runs out. The pool's two signals and the constructor share one check, which
 * compares the present count with the timer's state, so a repeated signal neither restarts a
 * countdown nor stops one twice.
 */
#include "CalyteServerIdleDetector.h"

#include "GreenTimer.h"
#include "TcpConnectionPool.h"

#include <QCoreApplication>
#include <QDebug>

CalyteServerIdleDetector::CalyteServerIdleDetector(int idleTimeoutInSec, TcpConnectionPool* tcpConnectionPool,
                                                   QObject* parent)
    : QObject(parent)
    , m_tcpConnectionPool(tcpConnectionPool)
    , m_idleTimer(new GreenTimer(this))
{
    connect(m_tcpConnectionPool, &TcpConnectionPool::connectionCreated, this, &CalyteServerIdleDetector::checkConnections);
    connect(m_tcpConnectionPool, &TcpConnectionPool::connectionDestroyed, this,
            &CalyteServerIdleDetector::checkConnections);
    m_idleTimer->setSingleShot(true);
    // In 64 bits: a time-out above 2,147,483 s would overflow 32 and quit at once.
    m_idleTimer->setInterval(qint64(idleTimeoutInSec) * 1000);
    connect(m_idleTimer, &GreenTimer::timeout, this, &CalyteServerIdleDetector::onIdleTimeout);
    // A pool that is empty from the start sends no signal, so without this call a server nobody
    // connects to would not quit.
    checkConnections();
}

void CalyteServerIdleDetector::checkConnections()
{
    // The count must already include the change when the pool signals: a last connection still
    // counted as 1 would leave the timer stopped.
    const bool hasConnections = m_tcpConnectionPool->connectionCount() > 0;
    if (hasConnections && m_idleTimer->isActive()) {
        m_idleTimer->stop();
        qDebug() << "Idle timeout canceled by incoming connection.";
    } else if (!hasConnections && !m_idleTimer->isActive()) {
        m_idleTimer->start();
        qDebug() << "Idle timeout is set to" << m_idleTimer->interval() / 1000 << "seconds.";
    }
}

void CalyteServerIdleDetector::onIdleTimeout()
{
    qInfo() << "Quit by idle timeout";
    QCoreApplication::quit();
}
