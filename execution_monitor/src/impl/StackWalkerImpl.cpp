#include "StackWalkerImpl.h"

#include "StackWalkerImplUnix.h"

#include <QStringList>
#include <new>

namespace execution_monitor_impl {

namespace {

// Made before main and never destroyed, so a handler neither constructs it nor finds it gone
// while the process exits.
alignas(StackWalkerImplUnix) unsigned char SignalSafeWalkerStorage[sizeof(StackWalkerImplUnix)];
StackWalkerImpl* const SignalSafeWalker = new (SignalSafeWalkerStorage) StackWalkerImplUnix();

}  // namespace

StackWalkerImpl* StackWalkerImpl::createStackWalker(void* /*context*/)
{
    return new StackWalkerImplUnix();
}

StackWalkerImpl& StackWalkerImpl::signalSafeStackWalker(void* /*context*/)
{
    return *SignalSafeWalker;
}

// Not inlined: the crash guard skips a fixed number of frames, this one among them.
__attribute__((noinline)) QString StackWalkerImpl::dumpStack(int skip, int maximumDepth)
{
    QStringList lines;
    for (const StackFrame& frame : walk(skip, maximumDepth))
        lines.append(frame.displayText());
    return lines.join(QLatin1Char('\n'));
}

__attribute__((noinline)) void StackWalkerImpl::writeStack(int skip, int maximumDepth,
                                                           SignalSafeBuffer* out)
{
    writeFrames(skip, maximumDepth, out);
    // Keeps this frame on the stack: as a tail call it would not be one of the frames skipped.
    asm volatile("" ::: "memory");
}

}  // namespace execution_monitor_impl
