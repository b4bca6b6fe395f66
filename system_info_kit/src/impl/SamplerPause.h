#pragma once

#include <QMutex>
#include <QWaitCondition>

class QThread;

namespace system_info_kit_impl {

// The pause between two samples, cut short when the sampler thread is asked to stop, so that
// stopping never waits out a whole pause.
class SamplerPause
{
public:
    // On the sampler thread: returns after the time or once interruption is requested.
    void sleep(const QThread& thread, int ms);
    // After QThread::requestInterruption(), from any thread.
    void wake();

private:
    QMutex m_mutex;
    QWaitCondition m_condition;
};

// Asks the thread to stop, wakes it from its pause and waits up to 2000 ms. Only a thread that
// still runs then is terminated, as a last resort. True when the thread has ended.
bool stopSamplerThread(QThread* thread, SamplerPause* pause);

}  // namespace system_info_kit_impl
