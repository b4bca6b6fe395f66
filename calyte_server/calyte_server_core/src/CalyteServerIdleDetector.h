#pragma once

#include <QObject>

class GreenTimer;
class TcpConnectionPool;

// Hosted mode: quits the process (exit code 0) once it has had no native client connection for
// the idle time-out. HTTP and WebSocket clients do not count.
class CalyteServerIdleDetector : public QObject
{
    Q_OBJECT

public:
    CalyteServerIdleDetector(int idleTimeoutInSec, TcpConnectionPool* tcpConnectionPool, QObject* parent);

private slots:
    void checkConnections();
    void onIdleTimeout();

private:
    TcpConnectionPool* const m_tcpConnectionPool;
    GreenTimer* const m_idleTimer;
};
