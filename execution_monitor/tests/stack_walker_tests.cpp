/*
 * Checks that the stack walker names functions, keeps to its limits and writes the same text into
 * a plain buffer as it returns as a string. Probe functions walk the stack from inside themselves
 * and leave the result in globals, which the tests read after the call. The expected first frame
 * is the probe itself, so the skip counts passed in must match the number of walker frames above
 * it.
 */
#include "StackFrame.h"
#include "SignalSafeBuffer.h"
#include "StackWalkerImpl.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <memory>

using execution_monitor_impl::StackWalkerImpl;

namespace {
// A global lets both probes have the type void (*)() and be called through one table. Each call
// replaces the previous frames.
QList<StackFrame> probeFrames;
}

// Symbols the walker has to resolve through dladdr: one C name (not mangled) and one C++ name.
extern "C" __attribute__((noinline)) void calyte_stack_walker_probe()
{
    const std::unique_ptr<StackWalkerImpl> walker(StackWalkerImpl::createStackWalker(nullptr));
    // Skipping one frame drops walk() itself, so index 0 is this probe. The limit of 10 includes
    // the skipped frame and leaves at most 9.
    probeFrames = walker->walk(1, 10);
}

namespace walker_probe {
// Must not be inlined, or it would have no frame of its own and the first name would be the
// caller's.
__attribute__((noinline)) void probe()
{
    const std::unique_ptr<StackWalkerImpl> walker(StackWalkerImpl::createStackWalker(nullptr));
    probeFrames = walker->walk(1, 10);
}

QString dumped;
QByteArray written;

// Both texts skip their walker's two frames, so each begins with this function.
__attribute__((noinline)) void dumpAndWrite()
{
    // The two calls below return to different addresses in this function. The texts can still be
    // equal, because a named frame shows its function and not its address.
    StackWalkerImpl& walker = StackWalkerImpl::signalSafeStackWalker(nullptr);
    dumped = walker.dumpStack(2, 40);
    // Static, so that the 256 KiB do not burden the stack, and large enough that 40 frames are not
    // expected to be cut.
    static char data[256 * 1024];
    SignalSafeBuffer out(data, sizeof data);
    walker.writeStack(2, 40, &out);
    written = QByteArray(out.data(), qsizetype(out.size()));
}
}  // namespace walker_probe

TEST(StackWalkerTest, ResolvesOwnFunctionsInnermostFirst)
{
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    const std::pair<void (*)(), const char*> cases[] = {
        {&calyte_stack_walker_probe, "calyte_stack_walker_probe"},
        {&walker_probe::probe, "walker_probe::probe()"},
    };
    for (const auto& c : cases) {
        c.first();
        // Guards the index 0 used by the checks that follow.
        ASSERT_FALSE(probeFrames.isEmpty());
        EXPECT_EQ(probeFrames[0].function(), QString(c.second));
        EXPECT_EQ(probeFrames[0].module(), module);
        EXPECT_EQ(probeFrames[0].displayText(), module + " - " + c.second);
        EXPECT_TRUE(probeFrames[0].file().isEmpty());
        EXPECT_EQ(probeFrames[0].line(), 0);
        EXPECT_LE(probeFrames.size(), 9) << "the maximum counts the skipped frame";
    }
}

TEST(StackWalkerTest, DepthLimits)
{
    const std::unique_ptr<StackWalkerImpl> walker(StackWalkerImpl::createStackWalker(nullptr));
    EXPECT_TRUE(walker->walk(0, 0).isEmpty());
    EXPECT_TRUE(walker->walk(0, -3).isEmpty());
    EXPECT_EQ(walker->dumpStack(0, 0), QString());
    // Skipped frames count towards the maximum, so a skip equal to it leaves nothing, however deep
    // the stack is.
    EXPECT_TRUE(walker->walk(150, 150).isEmpty());
    EXPECT_EQ(walker->dumpStack(4096, 4096), QString());
    EXPECT_EQ(walker->walk(0, 3).size(), 3);

    // Line breaks separate frames and do not end them: four frames have three breaks.
    const QString text = walker->dumpStack(0, 4);
    EXPECT_EQ(text.count('\n'), 3);
    EXPECT_FALSE(text.endsWith('\n'));
}

TEST(StackWalkerTest, TheSignalSafeTextIsTheDumpedOne)
{
    walker_probe::dumpAndWrite();
    const QString module = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    EXPECT_TRUE(walker_probe::dumped.startsWith(module + " - walker_probe::dumpAndWrite()\n"))
        << walker_probe::dumped.toStdString();
    EXPECT_EQ(walker_probe::written, walker_probe::dumped.toUtf8());

    char data[16];
    StackWalkerImpl& walker = StackWalkerImpl::signalSafeStackWalker(nullptr);
    // The same kinds of limits as for dumpStack() above: zero, negative, and all frames skipped.
    // Nothing may be written for them.
    for (const std::pair<int, int>& limits : {std::pair<int, int>{0, 0}, {0, -3}, {4096, 4096}}) {
        SignalSafeBuffer none(data, sizeof data);
        walker.writeStack(limits.first, limits.second, &none);
        EXPECT_EQ(none.size(), 0u);
    }
    // Ten frames need far more than 16 bytes. The text is cut at the last byte that fits, not
    // dropped, and the buffer remembers the cut.
    SignalSafeBuffer tiny(data, sizeof data);
    walker.writeStack(0, 10, &tiny);
    EXPECT_TRUE(tiny.isCut());
    EXPECT_EQ(tiny.size(), sizeof data);
}

TEST(StackWalkerTest, FrameText)
{
    // An unnamed frame shows its address, padded to 8 digits, or to 16 when it needs more than 8:
    // 0xab becomes 0x000000ab, and the 14 digits of the high address gain two zeros. The module
    // prefix appears only when there is a module, and the line only when it is not 0; the file
    // name is not shown.
    void* low = reinterpret_cast<void*>(quintptr(0x1234abcd));
    void* high = reinterpret_cast<void*>(quintptr(0x7f00001234abcdULL));
    const std::pair<StackFrame, const char*> cases[] = {
        {StackFrame(low, "", "", "", 0), "0x1234abcd()"},
        {StackFrame(reinterpret_cast<void*>(quintptr(0xab)), "", "", "", 0), "0x000000ab()"},
        {StackFrame(high, "", "", "", 0), "0x007f00001234abcd()"},
        {StackFrame(high, "", "libc.so.6", "", 0), "libc.so.6 - 0x007f00001234abcd()"},
        {StackFrame(low, "ns::f(int)", "server", "", 0), "server - ns::f(int)"},
        {StackFrame(low, "f", "", "", 0), "f"},
        {StackFrame(low, "f", "m", "f.cpp", 12), "m - f, line: 12"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.first.displayText(), QString(c.second));
}
