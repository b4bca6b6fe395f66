/*
 * Checks that a stalled event loop produces one warning with the length of the stall, and that the
 * warning names the thread the logger was created in. Both tests block a loop with msleep, let it
 * run again, and read the stall length back out of the captured log text through one regular
 * expression. The capture has to be in place before the stall ends, since the log is the sole
 * output looked at.
 */
#include "EventLoopFreezeLogger.h"
#include "LogCapture.h"
#include "TestUtil.h"

#include <QRegularExpression>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// The stall length of every freeze warning captured for the named thread.
QList<int> freezes(const test_support::LogCapture& capture, const QString& threadName)
{
    // The name enters the pattern unescaped, so it must be free of regex metacharacters.
    const QRegularExpression form("^Freeze for (\\d+) millis in \"" + threadName + "\"$");
    QList<int> result;
    for (const QString& message : capture.messages(QtWarningMsg)) {
        const QRegularExpressionMatch m = form.match(message);
        if (m.hasMatch())
            result.append(m.captured(1).toInt());
    }
    return result;
}

}  // namespace

TEST(EventLoopFreezeLoggerTest, WarnsAboutABlockedLoopOnlyOnce)
{
    QThread* mainThread = QThread::currentThread();
    const QString previousName = mainThread->objectName();
    mainThread->setObjectName("MainThread");
    test_support::LogCapture capture;
    {
        EventLoopFreezeLogger logger;
        QThread::msleep(450);  // the stall under test
        ASSERT_TRUE(test_support::waitFor([&] { return !freezes(capture, "MainThread").isEmpty(); }, 5000));
        const int stall = freezes(capture, "MainThread").first();
        EXPECT_GE(stall, 350);  // at least 450 ms between ticks, less the 100 ms interval
        EXPECT_LT(stall, 5000);
        test_support::processEventsFor(300);
        // A loaded machine may delay a later tick a little; only the stall above is this long.
        const QList<int> all = freezes(capture, "MainThread");
        EXPECT_EQ(std::count_if(all.begin(), all.end(), [](int ms) { return ms >= 350; }), 1)
            << "a stall is reported once";
    }
    mainThread->setObjectName(previousName);
}

TEST(EventLoopFreezeLoggerTest, WatchesTheThreadItWasCreatedIn)
{
    test_support::LogCapture capture;
    QThread worker;
    worker.setObjectName("Worker");
    worker.start();
    QObject anchor;
    anchor.moveToThread(&worker);
    EventLoopFreezeLogger* logger = nullptr;
    QMetaObject::invokeMethod(&anchor, [&] { logger = new EventLoopFreezeLogger(&anchor); },
                              Qt::BlockingQueuedConnection);
    // Queued without blocking, so this thread can poll the log while the worker sleeps.
    QMetaObject::invokeMethod(&anchor, [] { QThread::msleep(400); }, Qt::QueuedConnection);

    const bool warned = test_support::waitFor([&] { return !freezes(capture, "Worker").isEmpty(); }, 5000);
    // Deleted in its own thread, while that thread's loop still runs to take the call.
    QMetaObject::invokeMethod(&anchor, [&] { delete logger; }, Qt::BlockingQueuedConnection);
    worker.quit();
    ASSERT_TRUE(worker.wait(5000));
    // Asserted after the worker has stopped: returning earlier would destroy a running QThread,
    // which aborts the program.
    ASSERT_TRUE(warned);
    // 400 ms asleep less the 100 ms interval.
    EXPECT_GE(freezes(capture, "Worker").first(), 300);
    EXPECT_TRUE(freezes(capture, "MainThread").isEmpty());
}
