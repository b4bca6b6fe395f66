/*
 * Gives the shared counter its one definition; starting from 0 makes the first next() return 1.
 */
#include "GlobalSsrc.h"

namespace udp_datagram_processor_impl {

std::atomic<qint32> GlobalSsrc::s_counter{0};

}  // namespace udp_datagram_processor_impl
