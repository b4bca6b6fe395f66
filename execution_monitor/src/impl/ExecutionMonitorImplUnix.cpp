/*
 * Turns four fatal signals into a crash report. The constructor does the preparation that must not
 * wait for a crash, gives the calling thread a signal stack and installs the handlers. On a fault,
 * sigActionHandler words the cause in a local buffer and hands it to onUnhandledException, which
 * does not return. Handlers belong to the whole process but a signal stack to one thread, so each
 * guarded thread needs its own object; the destructor gives back the stack and leaves the handlers
 * in place.
 */
#include "ExecutionMonitorImplUnix.h"

#include "SignalSafeBuffer.h"

#include <dlfcn.h>
#include <execinfo.h>
#include <sys/mman.h>
#include <unistd.h>

namespace execution_monitor_impl {

namespace {

// Walking and demangling the stack needs far more than the system's minimal signal stack.
// Reserved, not committed, until a crash touches it.
constexpr std::size_t AlternateStackSize = 1024 * 1024;

const int FatalSignals[] = {SIGSEGV, SIGILL, SIGFPE, SIGBUS};

// The texts of the report's cause, as plain strings the handler can use.
const char* signalName(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGBUS: return "SIGBUS";
    default: return "Undefined";
    }
}

const char* illCodeText(int code)
{
    switch (code) {
    case ILL_ILLOPC: return "illegal opcode";
    case ILL_ILLTRP: return "illegal trap";
    case ILL_PRVOPC: return "privileged opcode";
    case ILL_ILLOPN: return "illegal operand";
    case ILL_ILLADR: return "illegal addressing mode";
    case ILL_PRVREG: return "privileged register";
    case ILL_COPROC: return "co-processor error";
    case ILL_BADSTK: return "internal stack error";
    default: return "undefined";
    }
}

const char* fpeCodeText(int code)
{
    switch (code) {
    case FPE_FLTDIV: return "floating point divide by zero";
    case FPE_FLTOVF: return "floating point overflow";
    case FPE_FLTUND: return "floating point underflow";
    case FPE_FLTRES: return "floating point inexact result";
    case FPE_FLTINV: return "invalid floating point operation";
    case FPE_FLTSUB: return "subscript out of range";
    case FPE_INTDIV: return "integer divide by zero";
    case FPE_INTOVF: return "integer overflow";
    default: return "undefined";
    }
}

const char* busCodeText(int code)
{
    switch (code) {
    case BUS_ADRALN: return "invalid address alignment";
    case BUS_ADRERR: return "non-existent physical address";
    case BUS_OBJERR: return "object specific hardware error";
    default: return "undefined";
    }
}

// Codes outside these two, such as a protection key fault on Linux, read "undefined".
const char* segvCodeText(int code)
{
    switch (code) {
    case SEGV_MAPERR: return "address not mapped to object";
    case SEGV_ACCERR: return "invalid permissions for mapped object";
    default: return "undefined";
    }
}

}  // namespace

ExecutionMonitorImplUnix::ExecutionMonitorImplUnix()
{
    // The first backtrace() loads the unwinder; do that now rather than inside a crash, and
    // bind dladdr() while at it.
    static const bool unwinderLoaded = [] {
        // Only the side effects matter: a frame count is never negative, so dladdr() is reached
        // too. The static makes this run once per process.
        void* frame[1];
        Dl_info info{};
        return backtrace(frame, 1) >= 0 && dladdr(frame[0], &info) >= 0;
    }();
    (void)unwinderLoaded;
    prepareCurrentThread();

    // A failure here is not fatal: the handlers still go in, but then run on the thread's normal
    // stack, where an overflow leaves no room for them.
    installAlternateStack();

    struct sigaction action {};
    action.sa_sigaction = &ExecutionMonitorImplUnix::sigActionHandler;
    // The other fatal signals stay deliverable during a report: a SIGBUS while reporting a SIGSEGV
    // enters the handler again, and onUnhandledException aborts.
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    for (const int signal : FatalSignals)
        sigaction(signal, &action, nullptr);
}

ExecutionMonitorImplUnix::~ExecutionMonitorImplUnix()
{
    // Null when the installation failed, so there is nothing to undo.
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
    // Keeps just whether there was an earlier stack: 0 registers it again, SS_DISABLE leaves the
    // thread without one.
    previous.ss_flags &= SS_DISABLE;
    if (sigaltstack(&previous, nullptr) != 0) {
        // The memory may be unmapped only once the system no longer points at it, so without the
        // earlier stack the thread gets none.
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
    // The stack grows down towards the guard page. With 4096-byte pages, a mapping at M holds the
    // stack from M + 4096 to M + 1052672.
    stack.ss_sp = static_cast<char*>(memory) + page;
    stack.ss_size = AlternateStackSize;
    stack.ss_flags = 0;
    if (sigaltstack(&stack, &m_previousAlternateStack) != 0) {
        munmap(memory, AlternateStackSize + page);
        return;
    }
    // Set only after every step succeeded, as the destructor takes non-null to mean registered.
    m_alternateStack = memory;
    m_alternateStackSize = AlternateStackSize;
}

// Not instrumented, as onUnhandledException.
__attribute__((no_sanitize("address"))) void ExecutionMonitorImplUnix::sigActionHandler(
    int signal, siginfo_t* info, void* /*context*/)
{
    char causeText[128];
    // One byte is kept for the terminator. The longest text, SIGSEGV with invalid permissions,
    // takes 67 characters.
    SignalSafeBuffer cause(causeText, sizeof causeText - 1);
    cause.append("Signal ");
    cause.append(signalName(signal));
    cause.append(" emited. ");
    const int code = info != nullptr ? info->si_code : 0;
    // Codes are numbered per signal: on Linux, 1 is an illegal opcode for SIGILL but an unmapped
    // address for SIGSEGV.
    switch (signal) {
    case SIGILL: cause.append("Cause: "); cause.append(illCodeText(code)); break;
    case SIGFPE: cause.append("Cause: "); cause.append(fpeCodeText(code)); break;
    case SIGBUS: cause.append("Cause: "); cause.append(busCodeText(code)); break;
    case SIGSEGV: cause.append("Cause: "); cause.append(segvCodeText(code)); break;
    default: cause.append("Cause undefined"); break;
    }
    causeText[cause.size()] = '\0';
    // Must be called directly from here: the report skips a fixed five frames, this one included,
    // and a helper in between would push the signal trampoline into the listing.
    onUnhandledException(causeText, nullptr);
}

// Builds a QString, which allocates, so the handler uses the plain text functions instead.
QString ExecutionMonitorImplUnix::sigNum2String(int signal)
{
    return QString::fromLatin1(signalName(signal));
}

QString ExecutionMonitorImplUnix::sigILLCode2String(int code)
{
    return QString::fromLatin1(illCodeText(code));
}

QString ExecutionMonitorImplUnix::sigFPECode2String(int code)
{
    return QString::fromLatin1(fpeCodeText(code));
}

QString ExecutionMonitorImplUnix::sigBUSCode2String(int code)
{
    return QString::fromLatin1(busCodeText(code));
}

QString ExecutionMonitorImplUnix::sigSEGVCode2String(int code)
{
    return QString::fromLatin1(segvCodeText(code));
}

}  // namespace execution_monitor_impl
