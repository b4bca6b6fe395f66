#pragma once

#include "StackWalkerImpl.h"

namespace execution_monitor_impl {

// Frames from backtrace(), named through dladdr() and the C++ demangler. Functions of the
// executable itself resolve only when it exports its symbols (linked with -rdynamic).
class StackWalkerImplUnix : public StackWalkerImpl
{
public:
    QList<StackFrame> walk(int skip, int maximumDepth) override;

protected:
    void writeFrames(int skip, int maximumDepth, SignalSafeBuffer* out) override;
};

}  // namespace execution_monitor_impl
