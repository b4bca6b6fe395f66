#pragma once

#include <QtGlobal>

namespace tcp_connection_impl {

// Gives the allocator's free memory back to the system after a burst of traffic. By default
// glibc raises its mmap and trim thresholds as large blocks are freed, so that the buffers of a
// burst end up inside the heaps of the threads' arenas, which then keep their pages once the
// burst is over. So both thresholds are fixed: blocks from 4 MiB on come from the system and go
// back to it as they are freed, and a heap gives back a free top beyond 4 MiB; and a second
// after a connection that held much has ended, the free pages inside every heap go back too,
// once for the ends of a burst. Lower thresholds cost much: the buffers of steady traffic (a
// socket's reads of up to 1 MiB, chunks of unsent frames) would have their pages returned and
// faulted in again on every free and allocation.
class FreedMemoryReturn
{
public:
    static constexpr qint64 MinHeldBytes = 4 * 1024 * 1024;
    static constexpr int DelayMillis = 1000;
    static constexpr int MmapThresholdBytes = 4 * 1024 * 1024;
    static constexpr int TrimThresholdBytes = 4 * 1024 * 1024;

    // Fixes the allocator's thresholds for the whole process; once, before the traffic starts.
    static void configureAllocator();
    // In a socket worker thread, as a worker goes; elsewhere, or below MinHeldBytes, nothing.
    static void afterConnectionEnd(qint64 peakHeldBytes);
};

}  // namespace tcp_connection_impl
