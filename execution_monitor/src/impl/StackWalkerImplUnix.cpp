#include "StackWalkerImplUnix.h"

#include <algorithm>
#include <cstdlib>
#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <vector>

namespace execution_monitor_impl {

namespace {

constexpr int MaxCaptureDepth = 4096;

QString demangled(const char* symbol)
{
    if (symbol == nullptr)
        return QString();
    int status = -1;
    char* name = abi::__cxa_demangle(symbol, nullptr, nullptr, &status);
    const QString result = QString::fromUtf8(status == 0 && name != nullptr ? name : symbol);
    std::free(name);
    return result;
}

QString moduleFileName(const char* path)
{
    if (path == nullptr)
        return QString();
    const QString full = QString::fromUtf8(path);
    return full.mid(full.lastIndexOf(QLatin1Char('/')) + 1);
}

// Frames captured above this walker's own: a backtrace() interposed by a sanitizer's run-time
// adds one, from a library of its own or linked into this image. The caller's frame holds the
// walker's return address, so the walker's frame is the one just above it; without that, a
// first frame of another image is taken as the interposed one.
int framesAboveWalker(void* const* addresses, int captured, const void* returnAddress)
{
    for (int i = 1; i < captured; ++i) {
        if (addresses[i] == returnAddress)
            return i - 1;
    }
    if (captured <= 0)
        return 0;
    Dl_info own{};
    Dl_info first{};
    if (dladdr(reinterpret_cast<void*>(&moduleFileName), &own) == 0
        || dladdr(addresses[0], &first) == 0)
        return 0;
    return own.dli_fbase != first.dli_fbase ? 1 : 0;
}

}  // namespace

__attribute__((noinline)) QList<StackFrame> StackWalkerImplUnix::walk(int skip, int maximumDepth)
{
    QList<StackFrame> frames;
    if (maximumDepth <= 0)
        return frames;
    const int depth = std::min(maximumDepth, MaxCaptureDepth);
    // One spare entry for an interposed frame, so it does not count against the depth.
    std::vector<void*> addresses(std::size_t(depth) + 1, nullptr);
    int captured = backtrace(addresses.data(), depth + 1);
    const int interposed = framesAboveWalker(addresses.data(), captured, __builtin_return_address(0));
    captured = std::min(captured, depth + interposed);
    for (int i = std::max(skip, 0) + interposed; i < captured; ++i) {
        void* address = addresses[std::size_t(i)];
        Dl_info info{};
        if (dladdr(address, &info) != 0)
            frames.append(StackFrame(address, demangled(info.dli_sname),
                                     moduleFileName(info.dli_fname), QString(), 0));
        else
            frames.append(StackFrame(address, QString(), QString(), QString(), 0));
    }
    return frames;
}

}  // namespace execution_monitor_impl
