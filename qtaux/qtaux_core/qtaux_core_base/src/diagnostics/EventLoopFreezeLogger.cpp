/*
 * Measures the time between ticks of a repeating timer that runs on the watched event loop itself:
 * while the loop is blocked no tick is handled, so the next one comes late and shows how long it
 * took.
 */
#include "EventLoopFreezeLogger.h"

#include <QDateTime>
#include <QDebug>
#include <QThread>

namespace {
constexpr int TickIntervalMs = 100;
constexpr qint64 FreezeThresholdMs = 200;
}  // namespace

EventLoopFreezeLogger::EventLoopFreezeLogger(QObject* parent)
    : QObject(parent), m_lastTick(QDateTime::currentMSecsSinceEpoch()), m_timer(new QTimer(this))
{
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(TickIntervalMs);
    m_timer->setSingleShot(false);
    connect(m_timer, &QTimer::timeout, this, &EventLoopFreezeLogger::onService);
    m_timer->start();
}

void EventLoopFreezeLogger::onService()
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 gap = now - m_lastTick;
    m_lastTick = now;
    if (gap <= FreezeThresholdMs)
        return;
    // A gap of 350 ms is logged as 250, without the normal interval.
    qWarning() << "Freeze for" << gap - TickIntervalMs << "millis in"
               << QThread::currentThread()->objectName();
}
