/*
 * Fixes two glibc allocator thresholds and trims the heaps a while after a connection that held
 * much has ended; without glibc both calls do nothing.
 */
#include "FreedMemoryReturn.h"

#include "GreenTimer.h"
#include "TcpSocketWorkerThread.h"

#include <QThread>
#include <atomic>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tcp_connection_impl {

namespace {

std::atomic<bool> isReturnPending{false};

}  // namespace

void FreedMemoryReturn::configureAllocator()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, MmapThresholdBytes);
    mallopt(M_TRIM_THRESHOLD, TrimThresholdBytes);
#endif
}

void FreedMemoryReturn::afterConnectionEnd(qint64 peakHeldBytes)
{
#ifdef __GLIBC__
    if (peakHeldBytes < MinHeldBytes)
        return;
    auto* thread = qobject_cast<TcpSocketWorkerThread*>(QThread::currentThread());
    // The flag is exchanged only in a worker thread: set elsewhere, it would stay set with no
    // timer to clear it.
    if (thread == nullptr || isReturnPending.exchange(true))
        return;
    GreenTimer::singleShot(DelayMillis, thread->context(), [] {
        // Cleared before the trim, so that an end during it schedules another.
        isReturnPending = false;
        malloc_trim(0);
    });
#else
    Q_UNUSED(peakHeldBytes)
#endif
}

}  // namespace tcp_connection_impl
