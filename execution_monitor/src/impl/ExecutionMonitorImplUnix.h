#pragma once

#include "ExecutionMonitorImpl.h"

#include <QString>
#include <csignal>
#include <cstddef>

namespace execution_monitor_impl {

// Installs the fatal-signal handlers and gives its thread an alternate signal stack, so that
// a stack overflow can still be reported.
class ExecutionMonitorImplUnix : public ExecutionMonitorImpl
{
public:
    ExecutionMonitorImplUnix();
    ~ExecutionMonitorImplUnix() override;
    ExecutionMonitorImplUnix(const ExecutionMonitorImplUnix&) = delete;
    ExecutionMonitorImplUnix& operator=(const ExecutionMonitorImplUnix&) = delete;

    static void sigActionHandler(int signal, siginfo_t* info, void* context);
    static QString sigNum2String(int signal);
    static QString sigILLCode2String(int code);
    static QString sigFPECode2String(int code);
    static QString sigBUSCode2String(int code);
    static QString sigSEGVCode2String(int code);

private:
    void installAlternateStack();

    void* m_alternateStack = nullptr;  // guard page first, then the stack
    std::size_t m_alternateStackSize = 0;
    stack_t m_previousAlternateStack{};
};

}  // namespace execution_monitor_impl
