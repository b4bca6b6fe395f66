#pragma once

#include "SignalSafeBuffer.h"
#include "StackFrame.h"

#include <QList>
#include <QString>

namespace execution_monitor_impl {

class StackWalkerImpl
{
public:
    virtual ~StackWalkerImpl() = default;

    // The context is the one the crash guard was given; the platform walker ignores it.
    static StackWalkerImpl* createStackWalker(void* context);
    // The same walker without allocating one, for a signal handler.
    static StackWalkerImpl& signalSafeStackWalker(void* context);

    // One line per frame, innermost first; `maximumDepth` bounds the capture, skipped frames
    // included.
    QString dumpStack(int skip, int maximumDepth);
    // Signal-safe: the text of dumpStack, appended to the buffer. The same frames are skipped:
    // this call and the platform's writeFrames stand where dumpStack and walk would.
    void writeStack(int skip, int maximumDepth, SignalSafeBuffer* out);
    virtual QList<StackFrame> walk(int skip, int maximumDepth) = 0;

protected:
    // Signal-safe.
    virtual void writeFrames(int skip, int maximumDepth, SignalSafeBuffer* out) = 0;
};

}  // namespace execution_monitor_impl
