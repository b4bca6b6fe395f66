#pragma once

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

    // One line per frame, innermost first; `maximumDepth` bounds the capture, skipped frames
    // included.
    QString dumpStack(int skip, int maximumDepth);
    virtual QList<StackFrame> walk(int skip, int maximumDepth) = 0;
};

}  // namespace execution_monitor_impl
