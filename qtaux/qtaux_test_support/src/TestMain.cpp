#include <QCoreApplication>
#include <gtest/gtest.h>

// Every test executable runs with a core application, so event loops, timers and queued
// signals work as they do in the server.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
