#include "EpollEventDispatcher.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <openssl/crypto.h>

// Every test executable runs with a core application, so event loops, timers and queued
// signals work as they do in the server.
int main(int argc, char** argv)
{
    // No OpenSSL exit handler: run at exit, it deletes the key of the per-thread state while a thread
    // that used TLS (a network access manager's) may still be ending, and that thread's state is then
    // never freed, which the leak checker reports.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
    // CALYTE_TEST_EVENT_DISPATCHER=epoll runs the main thread on the dispatcher of the socket threads.
    if (qgetenv("CALYTE_TEST_EVENT_DISPATCHER") == "epoll")
        QCoreApplication::setEventDispatcher(new EpollEventDispatcher());
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
