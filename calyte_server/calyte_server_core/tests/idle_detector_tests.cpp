#include "CalyteServerIdleDetector.h"
#include "LogCapture.h"
#include "TcpConnectionPool.h"
#include "TestUtil.h"

#include <gtest/gtest.h>

using test_support::LogCapture;

// The interval is milliseconds in 64 bits: a time-out above 2,147,483 s must not wrap to a
// negative one that fires at once.
TEST(IdleDetectorTest, LongTimeOutIsArmedWithoutWrapping)
{
    LogCapture log;
    TcpConnectionPool pool(nullptr);
    CalyteServerIdleDetector detector(2147484, &pool, nullptr);
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("Idle timeout is set to 2147484 seconds.")))
        << log.messages().join('\n').toStdString();
    test_support::processEventsFor(200);
    EXPECT_FALSE(log.contains(QStringLiteral("Quit by idle timeout")));
}
