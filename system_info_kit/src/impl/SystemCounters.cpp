/*
 * Parses proc files and calls getrusage and sysconf to supply raw figures to the samplers. The
 * public readers share one pattern: they return false on missing or malformed input and write
 * their out parameters only on success. The proc root is the only shared state and is guarded by a
 * mutex, since sampler threads read it while another thread may change it.
 */
#include "SystemCounters.h"

#include <QByteArrayList>
#include <QFile>
#include <QMutex>

#include <sys/resource.h>
#include <unistd.h>

namespace system_info_kit_impl {

namespace {

// Created on first use, so it exists whatever the order in which static objects are initialised.
QMutex& rootMutex()
{
    static QMutex mutex;
    return mutex;
}

QString& rootPath()
{
    static QString root;
    return root;
}

bool readProcFile(const QString& relativePath, QByteArray* out)
{
    QFile file(SystemCounters::procRoot() + relativePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Proc files report a size of 0, so read until the end.
    *out = file.readAll();
    // An empty file is treated like an unreadable one.
    return !out->isEmpty();
}

// Rejects garbled, overflowing and negative numbers and then leaves out as it was;
// readMemoryPages() relies on that for its -1 markers.
bool toNonNegative(const QByteArray& text, qint64* out)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < 0)
        return false;
    *out = value;
    return true;
}

}  // namespace

// Takes effect for the whole process from the next file read; the getrusage and sysconf figures do
// not depend on it.
void SystemCounters::setProcRoot(const QString& root)
{
    QMutexLocker lock(&rootMutex());
    rootPath() = root;
}

// Returns a copy made under the lock, so callers can build file names after it is released.
QString SystemCounters::procRoot()
{
    QMutexLocker lock(&rootMutex());
    return rootPath().isEmpty() ? QStringLiteral("/proc") : rootPath();
}

bool SystemCounters::readCpuTicks(CpuTicks* out)
{
    QByteArray text;
    if (!readProcFile(QStringLiteral("/stat"), &text))
        return false;
    for (const QByteArray& line : text.split('\n')) {
        const QByteArrayList fields = line.simplified().split(' ');
        // The whole first field is compared, so the per-core lines "cpu0", "cpu1" and so on do not
        // match.
        if (fields.first() != "cpu")
            continue;
        // user nice system idle [iowait irq softirq steal guest guest_nice]
        qint64 v[7] = {0, 0, 0, 0, 0, 0, 0};
        // The name and four counters are required; later columns that are absent stay 0.
        if (fields.size() < 5)
            return false;
        for (int i = 0; i < 7 && i + 1 < fields.size(); ++i) {
            if (!toNonNegative(fields.at(i + 1), &v[i]))
                return false;
        }
        // For "cpu 10 2 30 400 5 6 7" this gives user 10, nice 2, system 30 + 6 + 7 = 43 and idle
        // 400 + 5 = 405.
        CpuTicks ticks;
        ticks.user = v[0];
        ticks.nice = v[1];
        ticks.system = v[2] + v[5] + v[6];
        ticks.idle = v[3] + v[4];
        *out = ticks;
        return true;
    }
    return false;
}

bool SystemCounters::readProcessCpuTimeMicros(qint64* out)
{
    rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return false;
    *out = qint64(usage.ru_utime.tv_sec) * 1000000 + usage.ru_utime.tv_usec
        + qint64(usage.ru_stime.tv_sec) * 1000000 + usage.ru_stime.tv_usec;
    return true;
}

bool SystemCounters::readPageSize(qint64* out)
{
    const long size = sysconf(_SC_PAGESIZE);
    if (size <= 0)
        return false;
    *out = size;
    return true;
}

bool SystemCounters::readMemoryPages(qint64 pageSize, qint64* totalPages, qint64* freePages)
{
    // Guards the divisions at the end.
    if (pageSize <= 0)
        return false;
    QByteArray text;
    if (!readProcFile(QStringLiteral("/meminfo"), &text))
        return false;
    qint64 totalKib = -1;
    qint64 freeKib = -1;
    for (const QByteArray& line : text.split('\n')) {
        // "MemTotal:       16314504 kB"
        const QByteArrayList fields = line.simplified().split(' ');
        // Skips lines without a unit, such as "HugePages_Total: 0", and the empty piece after the
        // last newline.
        if (fields.size() != 3 || fields.at(2) != "kB")
            continue;
        if (fields.at(0) == "MemTotal:" && !toNonNegative(fields.at(1), &totalKib))
            return false;
        if (fields.at(0) == "MemFree:" && !toNonNegative(fields.at(1), &freeKib))
            return false;
    }
    // -1 still means the line was not found, whereas 0 is a valid amount. With 4096-byte pages,
    // 16384000 kB then become 4096000 pages.
    if (totalKib < 0 || freeKib < 0)
        return false;
    *totalPages = totalKib * 1024 / pageSize;
    *freePages = freeKib * 1024 / pageSize;
    return true;
}

bool SystemCounters::readResidentBytes(qint64 pageSize, qint64* out)
{
    QByteArray text;
    if (!readProcFile(QStringLiteral("/self/statm"), &text))
        return false;
    // size resident shared text lib data dt, in pages
    const QByteArrayList fields = text.simplified().split(' ');
    qint64 residentPages = 0;
    if (fields.size() < 2 || !toNonNegative(fields.at(1), &residentPages))
        return false;
    *out = residentPages * pageSize;
    return true;
}

}  // namespace system_info_kit_impl
