#include "StackWalkerImpl.h"

#include "StackWalkerImplUnix.h"

#include <QStringList>

namespace execution_monitor_impl {

StackWalkerImpl* StackWalkerImpl::createStackWalker(void* /*context*/)
{
    return new StackWalkerImplUnix();
}

// Not inlined: the crash guard skips a fixed number of frames, this one among them.
__attribute__((noinline)) QString StackWalkerImpl::dumpStack(int skip, int maximumDepth)
{
    QStringList lines;
    for (const StackFrame& frame : walk(skip, maximumDepth))
        lines.append(frame.displayText());
    return lines.join(QLatin1Char('\n'));
}

}  // namespace execution_monitor_impl
