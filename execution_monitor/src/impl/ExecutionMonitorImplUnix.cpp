#include "ExecutionMonitorImplUnix.h"

#include <execinfo.h>
#include <sys/mman.h>
#include <unistd.h>

namespace execution_monitor_impl {

namespace {

// Building the report formats text, takes the logger's lock and writes files: far more than
// the system's minimal signal stack. Reserved, not committed, until a crash touches it.
constexpr std::size_t AlternateStackSize = 1024 * 1024;

const int FatalSignals[] = {SIGSEGV, SIGILL, SIGFPE, SIGBUS};

}  // namespace

ExecutionMonitorImplUnix::ExecutionMonitorImplUnix()
{
    // The first backtrace() loads the unwinder; do that now rather than inside a crash.
    static const bool unwinderLoaded = [] {
        void* frame[1];
        return backtrace(frame, 1) >= 0;
    }();
    (void)unwinderLoaded;

    installAlternateStack();

    struct sigaction action {};
    action.sa_sigaction = &ExecutionMonitorImplUnix::sigActionHandler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (const int signal : FatalSignals)
        sigaction(signal, &action, nullptr);
}

ExecutionMonitorImplUnix::~ExecutionMonitorImplUnix()
{
    if (m_alternateStack == nullptr)
        return;
    const long page = sysconf(_SC_PAGESIZE);
    // Only on the thread that owns it and is not running on it; otherwise leave it be.
    stack_t current{};
    if (sigaltstack(nullptr, &current) != 0
        || current.ss_sp != static_cast<char*>(m_alternateStack) + page
        || (current.ss_flags & SS_ONSTACK) != 0)
        return;
    stack_t previous = m_previousAlternateStack;
    previous.ss_flags &= SS_DISABLE;
    if (sigaltstack(&previous, nullptr) != 0) {
        stack_t disable{};
        disable.ss_flags = SS_DISABLE;
        if (sigaltstack(&disable, nullptr) != 0)
            return;
    }
    munmap(m_alternateStack, m_alternateStackSize + std::size_t(page));
}

void ExecutionMonitorImplUnix::installAlternateStack()
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    void* memory = mmap(nullptr, AlternateStackSize + page, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    if (memory == MAP_FAILED)
        return;
    // An overflow of the signal stack itself hits the guard page instead of other memory.
    if (mprotect(memory, page, PROT_NONE) != 0) {
        munmap(memory, AlternateStackSize + page);
        return;
    }
    stack_t stack{};
    stack.ss_sp = static_cast<char*>(memory) + page;
    stack.ss_size = AlternateStackSize;
    stack.ss_flags = 0;
    if (sigaltstack(&stack, &m_previousAlternateStack) != 0) {
        munmap(memory, AlternateStackSize + page);
        return;
    }
    m_alternateStack = memory;
    m_alternateStackSize = AlternateStackSize;
}

void ExecutionMonitorImplUnix::sigActionHandler(int signal, siginfo_t* info, void* /*context*/)
{
    QString cause = QStringLiteral("Signal ") + sigNum2String(signal) + QStringLiteral(" emited. ");
    const int code = info != nullptr ? info->si_code : 0;
    switch (signal) {
    case SIGILL: cause += QStringLiteral("Cause: ") + sigILLCode2String(code); break;
    case SIGFPE: cause += QStringLiteral("Cause: ") + sigFPECode2String(code); break;
    case SIGBUS: cause += QStringLiteral("Cause: ") + sigBUSCode2String(code); break;
    case SIGSEGV: cause += QStringLiteral("Cause: ") + sigSEGVCode2String(code); break;
    default: cause += QStringLiteral("Cause undefined"); break;
    }
    onUnhandledException(cause, nullptr);
}

QString ExecutionMonitorImplUnix::sigNum2String(int signal)
{
    switch (signal) {
    case SIGSEGV: return QStringLiteral("SIGSEGV");
    case SIGILL: return QStringLiteral("SIGILL");
    case SIGFPE: return QStringLiteral("SIGFPE");
    case SIGBUS: return QStringLiteral("SIGBUS");
    default: return QStringLiteral("Undefined");
    }
}

QString ExecutionMonitorImplUnix::sigILLCode2String(int code)
{
    switch (code) {
    case ILL_ILLOPC: return QStringLiteral("illegal opcode");
    case ILL_ILLTRP: return QStringLiteral("illegal trap");
    case ILL_PRVOPC: return QStringLiteral("privileged opcode");
    case ILL_ILLOPN: return QStringLiteral("illegal operand");
    case ILL_ILLADR: return QStringLiteral("illegal addressing mode");
    case ILL_PRVREG: return QStringLiteral("privileged register");
    case ILL_COPROC: return QStringLiteral("co-processor error");
    case ILL_BADSTK: return QStringLiteral("internal stack error");
    default: return QStringLiteral("undefined");
    }
}

QString ExecutionMonitorImplUnix::sigFPECode2String(int code)
{
    switch (code) {
    case FPE_FLTDIV: return QStringLiteral("floating point divide by zero");
    case FPE_FLTOVF: return QStringLiteral("floating point overflow");
    case FPE_FLTUND: return QStringLiteral("floating point underflow");
    case FPE_FLTRES: return QStringLiteral("floating point inexact result");
    case FPE_FLTINV: return QStringLiteral("invalid floating point operation");
    case FPE_FLTSUB: return QStringLiteral("subscript out of range");
    case FPE_INTDIV: return QStringLiteral("integer divide by zero");
    case FPE_INTOVF: return QStringLiteral("integer overflow");
    default: return QStringLiteral("undefined");
    }
}

QString ExecutionMonitorImplUnix::sigBUSCode2String(int code)
{
    switch (code) {
    case BUS_ADRALN: return QStringLiteral("invalid address alignment");
    case BUS_ADRERR: return QStringLiteral("non-existent physical address");
    case BUS_OBJERR: return QStringLiteral("object specific hardware error");
    default: return QStringLiteral("undefined");
    }
}

QString ExecutionMonitorImplUnix::sigSEGVCode2String(int code)
{
    switch (code) {
    case SEGV_MAPERR: return QStringLiteral("address not mapped to object");
    case SEGV_ACCERR: return QStringLiteral("invalid permissions for mapped object");
    default: return QStringLiteral("undefined");
    }
}

}  // namespace execution_monitor_impl
