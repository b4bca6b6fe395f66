/*
 * Runs one full server life for a test, from start to a clean exit.
 */
#include "ProcessTestSupport.h"

#include <csignal>
#include <gtest/gtest.h>

namespace filler_test {

void runUntilListening(test_support::ServerProcess& server, const QStringList& extraArgs,
                       const std::function<void(quint16 port)>& whileListening)
{
    // A failed ASSERT returns from this function only, so the calling test goes on with its next
    // statement.
    ASSERT_TRUE(server.start(server.defaultArgs() + extraArgs));
    const quint16 port = server.waitForListeningPort();
    // Port 0 means that no listening port was found; the server's output then explains the
    // failure.
    ASSERT_NE(port, 0) << server.output().toStdString();
    if (whileListening)
        whileListening(port);
    ASSERT_TRUE(server.sendSignal(SIGTERM));
    ASSERT_TRUE(server.waitForFinished());
    EXPECT_FALSE(server.crashed());
    EXPECT_EQ(server.exitCode(), 0) << server.output().toStdString();
}

}  // namespace filler_test
