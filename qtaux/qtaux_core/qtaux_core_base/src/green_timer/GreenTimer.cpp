#include "GreenTimer.h"

#include "GreenTimerContext.h"

using green_timer_impl::GreenTimerContext;

GreenTimer::GreenTimer(QObject* parent)
    : QObject(parent)
{
}

GreenTimer::~GreenTimer()
{
    // Without a context in this thread the timer cannot be scheduled here; not creating one
    // keeps a destruction during thread shutdown from bringing the scheduler back.
    if (GreenTimerContext* context = GreenTimerContext::existingForCurrentThread())
        context->onGreenTimerIsAboutToBeDestroyed(this);
}

void GreenTimer::setInterval(qint64 milliseconds)
{
    m_interval = milliseconds;
}

void GreenTimer::setSingleShot(bool singleShot)
{
    m_singleShot = singleShot;
}

void GreenTimer::start()
{
    GreenTimerContext::instanceForCurrentThread()->scheduleKick(this, m_interval);
}

void GreenTimer::start(qint64 milliseconds)
{
    setInterval(milliseconds);
    start();
}

void GreenTimer::stop()
{
    if (GreenTimerContext* context = GreenTimerContext::existingForCurrentThread())
        context->cancelKick(this);
}

bool GreenTimer::isActive() const
{
    const GreenTimerContext* context = GreenTimerContext::existingForCurrentThread();
    return context != nullptr && context->contains(this);
}

bool GreenTimer::event(QEvent* event)
{
    return QObject::event(event);
}

void GreenTimer::onKickByMasterTimer()
{
    // Re-armed before the signal, from now: a slot sees a repeating timer active, can stop it
    // or move it, and lateness is not made up by firing in quick succession.
    if (!m_singleShot)
        GreenTimerContext::instanceForCurrentThread()->scheduleKick(this, m_interval);
    emit timeout();
}
