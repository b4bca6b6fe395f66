/*
 * Runs functions under the crash guard and checks three things it promises: exceptions become a
 * result code and a critical log line, guarded threads have a monitor and an alternate signal
 * stack, and signal numbers and codes turn into fixed texts. No signal is raised here; the
 * handlers are only looked up. Data from other threads comes back through locals captured by
 * reference, so each thread is waited for before its results are read.
 */
#include "ExecutionMonitor.h"
#include "ExecutionMonitorImplUnix.h"
#include "LogCapture.h"

#include <QThread>
#include <csignal>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using execution_monitor_impl::ExecutionMonitorImplUnix;

TEST(ExecutionMonitorTest, ExecuteReportsExceptionsAsResult)
{
    struct Case { const char* name; std::function<void()> function; int result; QStringList critical; };
    // Calling an empty std::function throws std::bad_function_call, which derives from
    // std::exception, so that case takes the same path as runtime_error. Its what() text differs
    // between standard libraries and is therefore taken from a live object. The thrown int has no
    // what(), hence the fixed text.
    const Case cases[] = {
        {"returns", [] {}, 0, {}},
        {"std::exception", [] { throw std::runtime_error("boom"); }, 1, {"std::exception:  boom"}},
        {"other exception", [] { throw 42; }, 1, {"Unexpected exception"}},
        {"empty function", std::function<void()>(), 1,
         {QString("std::exception:  ") + std::bad_function_call().what()}},
    };
    for (const Case& c : cases) {
        // Made anew for each case, so one case's critical lines cannot count towards the next.
        test_support::LogCapture capture;
        EXPECT_EQ(ExecutionMonitor::execute(c.function), c.result) << c.name;
        EXPECT_EQ(capture.messages(QtCriticalMsg), c.critical) << c.name;
    }
}

TEST(ExecutionMonitorTest, OneMonitorPerThreadWithHandlersOnAnAlternateStack)
{
    ExecutionMonitor* mine = ExecutionMonitor::instanceForCurrentThread();
    EXPECT_EQ(ExecutionMonitor::instanceForCurrentThread(), mine);

    // Carries the results out of the thread. The monitor pointer is only compared and never
    // dereferenced, since its thread has ended by then.
    struct ThreadView { ExecutionMonitor* monitor = nullptr; stack_t stack{}; };
    ThreadView other;
    QThread* thread = QThread::create([&other] {
        ExecutionMonitor::execute([&other] {
            other.monitor = ExecutionMonitor::instanceForCurrentThread();
            // A null first argument changes nothing and only reads the calling thread's alternate
            // stack, so the call has to be made on the guarded thread itself.
            sigaltstack(nullptr, &other.stack);
        });
    });
    thread->start();
    ASSERT_TRUE(thread->wait(QDeadlineTimer(5000)));
    // Destroying a QThread that still runs aborts the process. The assertion above leaves the test
    // on a timeout, before this line is reached.
    delete thread;
    ASSERT_NE(other.monitor, nullptr);
    EXPECT_NE(other.monitor, mine);
    EXPECT_EQ(other.stack.ss_flags & SS_DISABLE, 0) << "the guarded thread has a signal stack";
    EXPECT_GE(other.stack.ss_size, std::size_t(256 * 1024));

    // A thread Qt did not start gets its own monitor and signal stack too, and gives both
    // back when it ends.
    ThreadView plain;
    std::thread([&plain] {
        ExecutionMonitor::execute([&plain] {
            plain.monitor = ExecutionMonitor::instanceForCurrentThread();
            sigaltstack(nullptr, &plain.stack);
        });
    }).join();
    ASSERT_NE(plain.monitor, nullptr);
    EXPECT_NE(plain.monitor, mine);
    EXPECT_EQ(plain.stack.ss_flags & SS_DISABLE, 0);
    EXPECT_GE(plain.stack.ss_size, std::size_t(256 * 1024));

    // Signal handlers belong to the whole process, unlike alternate stacks, so they can be checked
    // from this thread. SA_SIGINFO gives the handler the signal's code; without SA_ONSTACK it
    // would run on the faulting stack, which has no room left after an overflow.
    for (const int signal : {SIGSEGV, SIGILL, SIGFPE, SIGBUS}) {
        struct sigaction action {};
        ASSERT_EQ(sigaction(signal, nullptr, &action), 0);
        EXPECT_EQ(action.sa_sigaction, &ExecutionMonitorImplUnix::sigActionHandler) << signal;
        EXPECT_NE(action.sa_flags & SA_SIGINFO, 0) << signal;
        EXPECT_NE(action.sa_flags & SA_ONSTACK, 0) << signal;
    }
}

TEST(ExecutionMonitorTest, SignalAndCodeTexts)
{
    // SIGTERM stands for any signal outside the four guarded ones.
    const std::pair<int, const char*> names[] = {
        {SIGSEGV, "SIGSEGV"}, {SIGILL, "SIGILL"}, {SIGFPE, "SIGFPE"}, {SIGBUS, "SIGBUS"}, {SIGTERM, "Undefined"}};
    for (const auto& n : names)
        EXPECT_EQ(ExecutionMonitorImplUnix::sigNum2String(n.first), QString(n.second));

    using Texts = std::vector<std::pair<int, const char*>>;
    // Codes only have a meaning together with their signal: on Linux, ILL_ILLOPC, FPE_INTDIV,
    // BUS_ADRALN and SEGV_MAPERR are all 1. Hence one function and one table per signal, with 0
    // and 99 as codes that none of the names cover.
    const std::pair<QString (*)(int), Texts> tables[] = {
        {&ExecutionMonitorImplUnix::sigILLCode2String,
         {{ILL_ILLOPC, "illegal opcode"}, {ILL_ILLTRP, "illegal trap"}, {ILL_PRVOPC, "privileged opcode"},
          {ILL_ILLOPN, "illegal operand"}, {ILL_ILLADR, "illegal addressing mode"},
          {ILL_PRVREG, "privileged register"}, {ILL_COPROC, "co-processor error"},
          {ILL_BADSTK, "internal stack error"}, {0, "undefined"}, {99, "undefined"}}},
        {&ExecutionMonitorImplUnix::sigFPECode2String,
         {{FPE_FLTDIV, "floating point divide by zero"}, {FPE_FLTOVF, "floating point overflow"},
          {FPE_FLTUND, "floating point underflow"}, {FPE_FLTRES, "floating point inexact result"},
          {FPE_FLTINV, "invalid floating point operation"}, {FPE_FLTSUB, "subscript out of range"},
          {FPE_INTDIV, "integer divide by zero"}, {FPE_INTOVF, "integer overflow"}, {0, "undefined"}}},
        {&ExecutionMonitorImplUnix::sigBUSCode2String,
         {{BUS_ADRALN, "invalid address alignment"}, {BUS_ADRERR, "non-existent physical address"},
          {BUS_OBJERR, "object specific hardware error"}, {0, "undefined"}}},
        {&ExecutionMonitorImplUnix::sigSEGVCode2String,
         {{SEGV_MAPERR, "address not mapped to object"},
          {SEGV_ACCERR, "invalid permissions for mapped object"}, {0, "undefined"}}},
    };
    for (const auto& table : tables)
        for (const auto& t : table.second)
            EXPECT_EQ(table.first(t.first), QString(t.second)) << t.first;
}
