#pragma once

#include <QString>
#include <QtGlobal>

namespace system_info_kit_impl {

// Cumulative CPU ticks of all CPUs together, folded into four states.
struct CpuTicks
{
    qint64 user = 0;
    qint64 system = 0;
    qint64 idle = 0;
    qint64 nice = 0;
};

// The operating-system figures behind the samplers, read from the proc file system and a few
// system calls. The proc root can be pointed at a copy so that tests feed known figures.
class SystemCounters
{
public:
    // Empty restores "/proc".
    static void setProcRoot(const QString& root);
    static QString procRoot();

    // From the "cpu" line of <root>/stat: interrupt time counts as system time and time waiting
    // for I/O as idle time; stolen time is left out, as it is nobody's load on this machine.
    static bool readCpuTicks(CpuTicks* out);
    // User plus system CPU time of the whole process, in microseconds.
    static bool readProcessCpuTimeMicros(qint64* out);
    static bool readPageSize(qint64* out);
    // Physical memory in pages, from MemTotal and MemFree of <root>/meminfo.
    static bool readMemoryPages(qint64 pageSize, qint64* totalPages, qint64* freePages);
    // Resident size of this process from <root>/self/statm.
    static bool readResidentBytes(qint64 pageSize, qint64* out);
};

}  // namespace system_info_kit_impl
