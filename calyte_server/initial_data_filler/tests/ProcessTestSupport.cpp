#include "ProcessTestSupport.h"

#include <csignal>
#include <gtest/gtest.h>

namespace filler_test {

void runUntilListening(test_support::ServerProcess& server, const QStringList& extraArgs)
{
    ASSERT_TRUE(server.start(server.defaultArgs() + extraArgs));
    ASSERT_NE(server.waitForListeningPort(), 0) << server.output().toStdString();
    ASSERT_TRUE(server.sendSignal(SIGTERM));
    ASSERT_TRUE(server.waitForFinished());
    EXPECT_FALSE(server.crashed());
    EXPECT_EQ(server.exitCode(), 0) << server.output().toStdString();
}

}  // namespace filler_test
