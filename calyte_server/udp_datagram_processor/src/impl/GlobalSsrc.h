#pragma once

#include <QtGlobal>
#include <atomic>

namespace udp_datagram_processor_impl {

// The process-wide source of voice stream identifiers: 1, 2, ... from any thread, never reset.
class GlobalSsrc
{
public:
    static qint32 next() { return ++s_counter; }
    // The last identifier handed out; 0 before the first.
    static qint32 current() { return s_counter.load(); }

private:
    static std::atomic<qint32> s_counter;
};

}  // namespace udp_datagram_processor_impl
