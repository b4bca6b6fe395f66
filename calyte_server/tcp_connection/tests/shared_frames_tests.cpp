/*
 * Checks that threads asking one SharedOutgoingFrames at the same time get one buffer per form,
 * with the bytes that framing the message directly gives. The main thread makes the expected
 * frames, eight threads record the addresses they are given, and the addresses are compared once
 * all threads have finished.
 */
#include "DataFrame.h"
#include "ServerErrorEvent.h"
#include "SharedOutgoingFrames.h"
#include "UserPictureChangedEvent.h"

#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

using client_server_protocol::NetworkMessage;
using client_server_protocol::ServerErrorEvent;
using client_server_protocol::UserPictureChangedEvent;
using tcp_connection_impl::SharedOutgoingFrames;

namespace {

// Frames the message anew on each call, so the expected bytes do not depend on the shared object
// under test.
QByteArray workerFrame(const NetworkMessage& message, bool isCompressionAccepted)
{
    return DataFrame(message.toByteArray(isCompressionAccepted)).toByteArray();
}

}  // namespace

// Workers of several threads asking at once all get the bytes a worker frames for its own
// client, each form made once: the same buffer for everyone, and for a type that is never
// compressed one buffer for both kinds of client.
TEST(SharedOutgoingFramesTest, EachFormIsFramedOnceForAllThreadsAsAWorkerFramesIt)
{
    struct Case
    {
        const char* name;
        std::shared_ptr<const NetworkMessage> message;
        // Whether the bytes differ, which is not the same as whether the buffers do.
        bool formsDiffer;
    };
    const QByteArray picture(3000, 'p');
    const QList<Case> cases = {
        {"compressed when accepted", std::make_shared<ServerErrorEvent>(QString(2000, QLatin1Char('x'))), true},
        {"too short to compress", std::make_shared<ServerErrorEvent>(QStringLiteral("short")), false},
        {"a type never compressed",
         std::make_shared<UserPictureChangedEvent>(UserPicture(7, picture, UserPictureProperties(), 1, 2)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray plain = workerFrame(*c.message, false);
        const QByteArray compressed = workerFrame(*c.message, true);
        ASSERT_FALSE(plain.isEmpty());
        EXPECT_EQ(plain != compressed, c.formsDiffer);

        // The frames take ownership of their message, so they get a clone and the case keeps its
        // own.
        const SharedOutgoingFrames frames(std::unique_ptr<const NetworkMessage>(c.message->clone()));
        constexpr int ThreadCount = 8;
        // A thread writes only to its own index, and the main thread reads after wait(), so no
        // lock is needed.
        std::vector<const char*> plainData(ThreadCount);
        std::vector<const char*> compressedData(ThreadCount);
        std::vector<std::unique_ptr<QThread>> threads;
        for (int i = 0; i < ThreadCount; ++i) {
            threads.emplace_back(QThread::create([&, i] {
                // Half of them ask for the other form first.
                if (i % 2 == 0) {
                    // The returned byte array is a temporary; the address stays usable for
                    // comparison because the shared object keeps the buffer.
                    plainData[size_t(i)] = frames.frame(false).constData();
                    compressedData[size_t(i)] = frames.frame(true).constData();
                } else {
                    compressedData[size_t(i)] = frames.frame(true).constData();
                    plainData[size_t(i)] = frames.frame(false).constData();
                }
            }));
            threads.back()->start();
        }
        for (const auto& thread : threads)
            ASSERT_TRUE(thread->wait(30000));

        EXPECT_EQ(frames.frame(false), plain);
        EXPECT_EQ(frames.frame(true), compressed);
        for (int i = 0; i < ThreadCount; ++i) {
            EXPECT_EQ(plainData[size_t(i)], frames.frame(false).constData());
            EXPECT_EQ(compressedData[size_t(i)], frames.frame(true).constData());
        }
        // The short text shows the difference: its two forms have equal bytes but separate
        // buffers, as its type may be compressed. The picture event's type may not, so one buffer
        // serves both.
        EXPECT_EQ(frames.frame(true).constData() == frames.frame(false).constData(),
                  !c.message->type().isCompressionWorthIt());
    }
}
