#pragma once

#include <QtGlobal>

namespace tcp_connection_impl {

// Gives the allocator's free memory back to the system after a burst of traffic. By default
// glibc raises its mmap and trim thresholds as large blocks are freed, so that the buffers of a
// burst end up inside the heaps of the threads' arenas, which then keep their pages once the
// burst is over. So large blocks come from the system and go back to it as they are freed, a
// heap gives back a free top beyond glibc's default, and a second after a connection that held
// much has ended the free pages inside every heap go back too: once for the ends of a burst.
class FreedMemoryReturn
{
public:
    static constexpr qint64 MinHeldBytes = 4 * 1024 * 1024;
    static constexpr int DelayMillis = 1000;
    static constexpr int MmapThresholdBytes = 1024 * 1024;
    // glibc's own default, which large frees may have raised before it is set.
    static constexpr int TrimThresholdBytes = 128 * 1024;

    // Fixes the allocator's thresholds for the whole process; once, before the traffic starts.
    static void configureAllocator();
    // In a socket worker thread, as a worker goes; elsewhere, or below MinHeldBytes, nothing.
    static void afterConnectionEnd(qint64 peakHeldBytes);
};

}  // namespace tcp_connection_impl
