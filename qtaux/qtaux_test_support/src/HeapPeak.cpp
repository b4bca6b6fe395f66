/*
 * Measures net heap growth by adding and subtracting block sizes in the sanitizer's malloc and
 * free hooks. The constructor installs the hooks and zeroes the shared counters before g_running
 * lets them count; the destructor only clears that flag, and the hooks stay installed. Without the
 * sanitizer the peak stays 0.
 */
#include "HeapPeak.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define CALYTE_HEAP_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define CALYTE_HEAP_HOOKS 1
#endif
#endif

#ifdef CALYTE_HEAP_HOOKS
// The sanitizer run time's allocator interface; declared here because g++ ships no header for it.
extern "C" {
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void*, size_t),
                                              void (*freeHook)(const volatile void*));
size_t __sanitizer_get_allocated_size(const volatile void* pointer);
}
#endif

namespace test_support {

namespace {

std::atomic<bool> g_running{false};
// Can go below zero: freeing 100 bytes from before the start and then allocating 60 gives -40, and
// the peak stays 0.
std::atomic<qint64> g_current{0};
std::atomic<qint64> g_peak{0};

#ifdef CALYTE_HEAP_HOOKS
void onMalloc(const volatile void*, size_t size)
{
    if (!g_running.load(std::memory_order_relaxed))
        return;
    const qint64 now = g_current.fetch_add(qint64(size), std::memory_order_relaxed) + qint64(size);
    qint64 peak = g_peak.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once another thread has stored a higher
    // value.
    while (now > peak && !g_peak.compare_exchange_weak(peak, now, std::memory_order_relaxed)) {
    }
}

void onFree(const volatile void* pointer)
{
    if (!g_running.load(std::memory_order_relaxed) || pointer == nullptr)
        return;
    g_current.fetch_sub(qint64(__sanitizer_get_allocated_size(pointer)),
                        std::memory_order_relaxed);
}

bool installHooks()
{
    // Static, so that repeated meters do not register the hooks twice and count double.
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    return installed;
}
#endif

}  // namespace

bool HeapPeak::isAvailable()
{
#ifdef CALYTE_HEAP_HOOKS
    return installHooks();
#else
    return false;
#endif
}

HeapPeak::HeapPeak()
{
    isAvailable();
    g_current = 0;
    g_peak = 0;
    g_running = true;
}

HeapPeak::~HeapPeak()
{
    g_running = false;
}

qint64 HeapPeak::peakBytes() const
{
    return g_peak.load();
}

}  // namespace test_support
