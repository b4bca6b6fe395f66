#pragma once

#include <QObject>
#include <QTimer>

// Warns when the event loop of the thread it was created in was blocked: a tick every 100 ms,
// and a gap of more than 200 ms between two ticks is logged with its excess over the interval.
class EventLoopFreezeLogger : public QObject
{
    Q_OBJECT

public:
    explicit EventLoopFreezeLogger(QObject* parent = nullptr);

private slots:
    void onService();

private:
    qint64 m_lastTick;
    QTimer* m_timer;
};
