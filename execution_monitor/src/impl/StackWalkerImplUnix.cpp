#include "StackWalkerImplUnix.h"

#include <algorithm>
#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <vector>

#ifdef CALYTE_HAVE_DEMANGLE_CALLBACK
// The demangler behind __cxa_demangle, which hands out the name in pieces instead of
// allocating it; from the C++ run time's static support library.
extern "C" int __gcclibcxx_demangle_callback(const char* mangled,
                                             void (*callback)(const char*, std::size_t, void*),
                                             void* opaque);
#endif

namespace execution_monitor_impl {

namespace {

constexpr int MaxCaptureDepth = 4096;
// Room for the frames above the walker's own (capture() and an interposed backtrace()), which
// do not count against the depth.
constexpr int SpareFrames = 4;
// The demangler's working memory is on the stack, about 80 bytes per character of the mangled
// name: longer names are shown as they are, so a crash report never overflows a signal stack.
constexpr std::size_t MaxDemangledSymbolSize = 4096;

// Appends the demangled name, or the symbol unchanged when it does not demangle.
void appendFunctionName(SignalSafeBuffer* out, const char* symbol)
{
    const std::size_t symbolSize = std::strlen(symbol);
#ifdef CALYTE_HAVE_DEMANGLE_CALLBACK
    if (symbolSize <= MaxDemangledSymbolSize) {
        const std::size_t start = out->size();
        const auto append = [](const char* piece, std::size_t size, void* buffer) {
            static_cast<SignalSafeBuffer*>(buffer)->append(piece, size);
        };
        if (__gcclibcxx_demangle_callback(symbol, append, out) == 0)
            return;
        out->truncate(start);
    }
#endif
    out->append(symbol, symbolSize);
}

struct Resolved
{
    const char* module;  // file name of the module's path; empty when unknown
    const char* symbol;  // null when unknown
};

// False when the address lies in no module.
bool resolve(void* address, Resolved* resolved)
{
    Dl_info info{};
    if (dladdr(address, &info) == 0)
        return false;
    resolved->module = "";
    if (info.dli_fname != nullptr) {
        const char* slash = std::strrchr(info.dli_fname, '/');
        resolved->module = slash != nullptr ? slash + 1 : info.dli_fname;
    }
    resolved->symbol = info.dli_sname;
    return true;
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
    if (dladdr(reinterpret_cast<void*>(&framesAboveWalker), &own) == 0
        || dladdr(addresses[0], &first) == 0)
        return 0;
    return own.dli_fbase != first.dli_fbase ? 1 : 0;
}

// Fills `addresses` (depth + SpareFrames entries) and gives the range of frames to show.
void capture(void** addresses, int depth, int skip, const void* walkerReturnAddress, int* first,
             int* end)
{
    const int captured = backtrace(addresses, depth + SpareFrames);
    const int interposed = framesAboveWalker(addresses, captured, walkerReturnAddress);
    *end = std::min(captured, depth + interposed);
    *first = std::max(skip, 0) + interposed;
}

void appendAddress(SignalSafeBuffer* out, const void* address)
{
    const quint64 value = quint64(reinterpret_cast<quintptr>(address));
    out->append("0x");
    out->appendHex(value, value < (quint64(1) << 32) ? 8 : 16);
    out->append("()");
}

}  // namespace

__attribute__((noinline)) QList<StackFrame> StackWalkerImplUnix::walk(int skip, int maximumDepth)
{
    QList<StackFrame> frames;
    if (maximumDepth <= 0)
        return frames;
    const int depth = std::min(maximumDepth, MaxCaptureDepth);
    std::vector<void*> addresses(std::size_t(depth + SpareFrames), nullptr);
    int first = 0;
    int end = 0;
    capture(addresses.data(), depth, skip, __builtin_return_address(0), &first, &end);
    // Demangled names grow past their mangled size; one that does not fit here is cut.
    std::vector<char> name(MaxDemangledSymbolSize * 8);
    for (int i = first; i < end; ++i) {
        void* address = addresses[std::size_t(i)];
        Resolved resolved{};
        if (resolve(address, &resolved)) {
            SignalSafeBuffer function(name.data(), name.size());
            if (resolved.symbol != nullptr)
                appendFunctionName(&function, resolved.symbol);
            frames.append(StackFrame(address,
                                     QString::fromUtf8(function.data(), qsizetype(function.size())),
                                     QString::fromUtf8(resolved.module), QString(), 0));
        } else {
            frames.append(StackFrame(address, QString(), QString(), QString(), 0));
        }
    }
    return frames;
}

// The lines StackFrame::displayText gives for these frames, written as they are found.
__attribute__((noinline)) void StackWalkerImplUnix::writeFrames(int skip, int maximumDepth,
                                                                SignalSafeBuffer* out)
{
    if (maximumDepth <= 0)
        return;
    const int depth = std::min(maximumDepth, MaxCaptureDepth);
    void* addresses[MaxCaptureDepth + SpareFrames] = {};
    int first = 0;
    int end = 0;
    capture(addresses, depth, skip, __builtin_return_address(0), &first, &end);
    for (int i = first; i < end; ++i) {
        if (i > first)
            out->append('\n');
        Resolved resolved{};
        if (!resolve(addresses[i], &resolved)) {
            appendAddress(out, addresses[i]);
            continue;
        }
        if (resolved.module[0] != '\0') {
            out->append(resolved.module);
            out->append(" - ");
        }
        const std::size_t functionStart = out->size();
        if (resolved.symbol != nullptr)
            appendFunctionName(out, resolved.symbol);
        if (out->size() == functionStart)
            appendAddress(out, addresses[i]);
    }
}

}  // namespace execution_monitor_impl
