#pragma once

#include <QtGlobal>

namespace test_support {

// The most heap memory the process held while the meter ran, above what it held when it was
// started: a bound on what a piece of code allocates at once, independent of timing. It counts
// through the AddressSanitizer allocator's hooks, so isAvailable() is false in a build without
// it. Allocations of every thread count; one meter runs at a time.
class HeapPeak
{
public:
    static bool isAvailable();

    HeapPeak();
    ~HeapPeak();
    HeapPeak(const HeapPeak&) = delete;
    HeapPeak& operator=(const HeapPeak&) = delete;

    qint64 peakBytes() const;
};

}  // namespace test_support
