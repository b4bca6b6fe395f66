#include "SamplerPause.h"

#include <QDebug>
#include <QDeadlineTimer>
#include <QThread>

namespace system_info_kit_impl {

void SamplerPause::sleep(const QThread& thread, int ms)
{
    QDeadlineTimer deadline(ms);
    QMutexLocker lock(&m_mutex);
    // The flag is tested under the mutex that wake() takes, so a wake-up cannot slip in
    // between the test and the wait.
    while (!thread.isInterruptionRequested() && !deadline.hasExpired())
        m_condition.wait(&m_mutex, deadline);
}

void SamplerPause::wake()
{
    QMutexLocker lock(&m_mutex);
    m_condition.wakeAll();
}

bool stopSamplerThread(QThread* thread, SamplerPause* pause)
{
    thread->requestInterruption();
    pause->wake();
    if (thread->wait(2000))
        return true;
    qCritical() << "Can't normally exit thread. Terminating...";
    thread->terminate();
    return thread->wait(100);
}

}  // namespace system_info_kit_impl
