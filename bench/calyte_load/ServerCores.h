#pragma once

#include "MainThreadCpu.h"

#include <QString>
#include <sched.h>
#include <unistd.h>

// The number of cores the process may run on (its affinity); -1 when it cannot be read.
inline int allowedCores(qint64 pid)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (pid <= 0 || sched_getaffinity(pid_t(pid), sizeof(set), &set) != 0)
        return -1;
    return CPU_COUNT(&set);
}

// utime + stime of all the process's threads in ms; -1 when it cannot be read.
inline double processCpuMs(qint64 pid)
{
    return pid <= 0 ? -1 : statFileCpuMs(QStringLiteral("/proc/%1/stat").arg(pid));
}

// Password checks per second that the process's cores allow at checkMs each; -1 when unknown.
inline double checksPerSecond(qint64 pid, double checkMs)
{
    const int cores = allowedCores(pid);
    return cores > 0 && checkMs > 0 ? double(cores) * 1000.0 / checkMs : -1;
}
