#include "LogCapture.h"
#include "TestUtil.h"

#include <QObject>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>

using namespace test_support;

// A line logged on another thread while captures come and go lands in the capture that was
// active, never in one already destroyed (AddressSanitizer reports the latter).
TEST(LogCaptureTest, CaptureGoingAwayWaitsForALineInProgress)
{
    // Lines between captures go nowhere.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::atomic<bool> isStopped{false};
    std::unique_ptr<QThread> logger(QThread::create([&] {
        while (!isStopped.load())
            qInfo("a line from another thread");
    }));
    logger->start();
    for (int i = 0; i < 200; ++i) {
        auto capture = std::make_unique<LogCapture>();
        while (capture->count() == 0 && !logger->isFinished())
            QThread::yieldCurrentThread();
    }
    isStopped.store(true);
    const bool isEnded = logger->wait(5000);
    qInstallMessageHandler(previous);
    ASSERT_TRUE(isEnded);
}

// Posted events and deferred deletions are delivered in the order a running loop delivers them,
// also when a slow handler posts both: the call queued first still finds the object (a server's
// session whose last connection goes is announced, then deleted).
TEST(WaitForTest, DeletionsDoNotOvertakeCallsQueuedBeforeThem)
{
    QObject context;
    auto* object = new QObject;
    const QPointer<QObject> guard(object);
    bool isCalled = false;
    bool wasAliveWhenCalled = false;
    QMetaObject::invokeMethod(
        &context,
        [&] {
            // Longer than one round of the waiting loop.
            QThread::msleep(30);
            QMetaObject::invokeMethod(
                &context,
                [&] {
                    isCalled = true;
                    wasAliveWhenCalled = !guard.isNull();
                },
                Qt::QueuedConnection);
            object->deleteLater();
        },
        Qt::QueuedConnection);
    ASSERT_TRUE(waitFor([&] { return isCalled && guard.isNull(); }));
    EXPECT_TRUE(wasAliveWhenCalled);
}

// What a test itself deletes later, outside any loop, is deleted while waiting.
TEST(WaitForTest, DeletionAskedForOutsideAnyLoopIsDelivered)
{
    auto* object = new QObject;
    const QPointer<QObject> guard(object);
    object->deleteLater();
    EXPECT_TRUE(waitFor([&] { return guard.isNull(); }, 1000));
}
