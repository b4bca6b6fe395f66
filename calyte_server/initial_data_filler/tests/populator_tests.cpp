/*
 * Runs the whole fill against a server on a fixture engine and judges it by the engine's contents,
 * its events and the logged lines. The fill works in slices on the event loop, so a test starts it
 * and then waits for a log line or a deletion. Two tests replace the static clock of Stats and
 * push it forward from an engine event handler, which ends a slice at an exact entity instead of
 * after real time. The listening fixture adds a real client, to show that a request arriving
 * during a slice is handled before the next slice makes anything.
 */
#include "AttachmentFileStorage.h"
#include "CalyteServer.h"
#include "CalyteTestClient.h"
#include "EngineEvent.h"
#include "EngineTestSupport.h"
#include "InitialDataFiller.h"
#include "InitialPasswords.h"
#include "LogCapture.h"
#include "LoginRequest.h"
#include "LoginResponse.h"
#include "NetworkMessageProcessor.h"
#include "Stats.h"
#include "TcpConnection.h"
#include "TcpConnectionPool.h"
#include "TcpPingRequest.h"
#include "TcpPingResponse.h"
#include "TestCertificates.h"
#include "TestDataFillerContext.h"
#include "TestUtil.h"
#include "UserPopulator.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using namespace initial_data_filler_impl;
using namespace client_server_protocol;
using test_support::LogCapture;

namespace {

constexpr int kFillTimeoutMs = 30000;

class TestDataPopulatorTest : public engine_test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        const CalyteServerConfig config(HostPort(), SslArgs(), false, directory() + "/attachments", 0, 0);
        m_server = std::make_unique<CalyteServer>(config, engine(), nullptr);
    }
    void TearDown() override
    {
        // The installed clock refers to a local variable of the test body, which has ended by now,
        // so it is removed before anything below could read the time.
        Stats::setClock({});
        // The server was built on the fixture's engine, so it has to go before the base class
        // tears down.
        m_server.reset();
        EngineTest::TearDown();
    }

    // The file goes into the same "filler" directory that writeFile() uses. Directories named in
    // the JSON are resolved against the configuration file's own directory, so an entry "names"
    // finds what was written as "names/rooms.txt".
    QString writeConfig(const QByteArray& json)
    {
        const QString path = directory() + "/filler/config.json";
        QDir().mkpath(directory() + "/filler");
        QFile file(path);
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this function has
        // to return the path.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(json);
        return path;
    }

    void writeFile(const QString& relativePath, const QByteArray& data)
    {
        const QString path = directory() + "/filler/" + relativePath;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
    }

    // The caller creates the log before the call, so that lines from the very start of the fill
    // are captured. Returns false when the final line has not appeared within the timeout, which
    // the tests turn into a failure.
    bool fill(const LogCapture& log, const QByteArray& json)
    {
        InitialDataFiller::start(writeConfig(json), false, m_server.get());
        return test_support::waitFor([&] { return log.contains(QtDebugMsg, "*** DONE ***"); }, kFillTimeoutMs);
    }

    std::unique_ptr<CalyteServer> m_server;
};

// Proves the slicing by the order of events: three users, then a zero timer standing in for a
// request, then the other three. If the filler ignored its budget or started the next slice
// without returning to the event loop, "request" would come after the sixth user.
TEST_F(TestDataPopulatorTest, SliceEndsWhenTheBudgetIsSpentAndTheEventLoopRunsBeforeTheNextSlice)
{
    qint64 now = 0;
    // Time stands still unless the handler below moves it, so the speed of the machine cannot end
    // a slice early.
    Stats::setClock([&now] { return now; });
    QStringList order;
    QObject::connect(engine(), &Engine::engineEvent, [&](const EngineEvent& event) {
        if (event.type() != EngineEventType::UserCreated)
            return;
        order.append("user");
        // The size is 3 just once: the timer's entry makes it 4 before the next user is added.
        if (order.size() == 3) {
            // The slice's budget is spent once this user is made; meanwhile a request arrives.
            now += Stats::SliceBudgetMs;
            QTimer::singleShot(0, [&order] { order.append("request"); });
        }
    });
    LogCapture log;
    ASSERT_TRUE(fill(log, R"({"total_number_of_users": 6, "random_seed": 1})"));
    EXPECT_EQ(order, (QStringList{"user", "user", "user", "request", "user", "user", "user"}));
    const QStringList lines = log.messages(QtDebugMsg).filter("users created;");
    ASSERT_EQ(lines.size(), 2);
    // The rate covers the slice's own time and is cut down to a whole number.
    EXPECT_EQ(lines[0], "3 (50.00%) users created; 2/sec");
    // The clock did not move during the second slice, so there is no elapsed time to divide by and
    // the rate is left out.
    EXPECT_EQ(lines[1], "6 (100.00%) users created;");
    EXPECT_EQ(engine()->userEngine()->allUsers().size(), 6);
}

// Covers limits the data cannot meet: rooms that ask for 5 members when 3 users exist get all 3,
// and attachments without any text message or file end the fill normally with logged errors
// instead of blocking it.
TEST_F(TestDataPopulatorTest, SmallFillWithFullRoomsAndNoAttachmentFiles)
{
    // One name for two rooms: names repeat when there are fewer of them than rooms.
    writeFile("names/rooms.txt", "Hall\n");
    LogCapture log;
    ASSERT_TRUE(fill(log, R"({"total_number_of_users": 3, "number_of_private_rooms_per_user": 0,
        "public_room_names_dirs": ["names"], "total_number_of_public_rooms": 2,
        "min_users_in_public_room": 5, "max_users_in_public_room": 5,
        "total_number_of_attachments": 2, "attachments_dirs": ["files"], "random_seed": 3})"));

    const RoomSet rooms = engine()->roomEngine()->allRooms();
    ASSERT_EQ(rooms.size(), 2);
    for (const Room& room : rooms) {
        EXPECT_EQ(room.roomName(), "Hall");
        EXPECT_EQ(engine()->userToRoomRelationEngine()->userIdsByRoomId(room.roomId()),
                  engine()->userEngine()->allUsers().userIds());
    }
    // The configuration gives no total for text messages, and a missing count is read as 0. This
    // is also why no room contains a message to carry an attachment.
    EXPECT_EQ(engine()->textMessageEngine()->textMessageCount(), 0);
    EXPECT_EQ(engine()->attachmentEngine()->attachmentCount(), 0);
    // Every turn of the attachments counts, though nothing can be made.
    EXPECT_EQ(log.messages(QtCriticalMsg).filter("No rooms containing text messages").size(), 2);
    EXPECT_EQ(log.messages(QtCriticalMsg).filter("Cannot read file:").size(), 2);

    const QStringList debug = log.messages(QtDebugMsg);
    EXPECT_EQ(debug.filter(" users created;").size(), 1);
    EXPECT_EQ(debug.filter(" private rooms created;").size(), 1);
    EXPECT_EQ(debug.filter(" public rooms created;").size(), 0) << "none in the last slice";
    EXPECT_EQ(debug.filter(" text messages created;").size(), 0) << "none in the last slice";
    EXPECT_EQ(debug.filter("2 (100.00%) attachments created;").size(), 1);
    // count() compares whole lines, while filter() above looks for a part of a line. The five
    // lines match the five kinds of data: users, private rooms, public rooms, text messages and
    // attachments.
    EXPECT_EQ(debug.count("Done."), 5);
}

// One user cannot form a pair, so the 4 private rooms per user come to none, and without name
// files the 3 public rooms come to none either. The 5 messages then have nowhere to go, which is
// reported once and not once per message.
TEST_F(TestDataPopulatorTest, NoRoomAtAllGivesNoMessageAndOneCriticalLine)
{
    LogCapture log;
    ASSERT_TRUE(fill(log, R"({"total_number_of_users": 1, "number_of_private_rooms_per_user": 4,
        "total_number_of_public_rooms": 3, "total_number_of_text_messages": 5})"));
    EXPECT_EQ(engine()->userEngine()->allUsers().size(), 1);
    EXPECT_EQ(engine()->roomEngine()->allRooms().size(), 0);
    EXPECT_EQ(engine()->textMessageEngine()->textMessageCount(), 0);
    const QStringList critical = log.messages(QtCriticalMsg);
    EXPECT_EQ(critical.count("No public room names found: no public room is created"), 1);
    EXPECT_EQ(critical.count("No rooms for text messages: no text message is created"), 1);
    EXPECT_EQ(critical.count("Cannot open file for reading: \"\""), 1) << "no text file";
}

TEST_F(TestDataPopulatorTest, SecondStartOfAPopulatorIsRefused)
{
    // Declared before the populator and living until the end of the test, since the populator
    // works with a pointer to it.
    TestDataFillerContext context(writeConfig(R"({"total_number_of_users": 2})"), m_server.get());
    ASSERT_TRUE(context.isValid());
    auto* populator = new UserPopulator(&context);
    // The populator deletes itself, so the raw pointer must not be used after the wait. The
    // QPointer becomes null on deletion and shows when that has happened.
    QPointer<UserPopulator> guard(populator);
    int doneCount = 0;
    QObject::connect(populator, &TestDataPopulator::done, [&] { ++doneCount; });
    LogCapture log;
    populator->startAndDeleteLaterWhenDone();
    populator->startAndDeleteLaterWhenDone();
    // Checked before the event loop runs again: both the first start's heading and the refusal of
    // the second are logged synchronously.
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{"Already started"});
    EXPECT_EQ(log.messages(QtDebugMsg).filter("### Creating users...").size(), 1);
    ASSERT_TRUE(test_support::waitFor([&] { return guard.isNull(); }, kFillTimeoutMs)) << "deletes itself";
    EXPECT_EQ(doneCount, 1);
    // The administrator counts towards the total: 2 users in all, not 2 besides "admin".
    EXPECT_EQ(engine()->userEngine()->allUsers().size(), 2);
    EXPECT_EQ(engine()->userEngine()->findUserByUserName("admin").isAdmin(), true);
}

// A single stored user is enough to keep the fill from running, although the configuration asks
// for 3. The storage is made all the same.
TEST_F(TestDataPopulatorTest, StartMakesTheAttachmentFileStorageAndFillsNothingWhenAUserExists)
{
    ASSERT_EQ(m_server->findChild<AttachmentFileStorage*>(), nullptr);
    storeUsers({7});
    LogCapture log;
    InitialDataFiller::start(writeConfig(R"({"total_number_of_users": 3})"), false, m_server.get());
    InitialDataFiller::start(QString(), false, m_server.get());
    auto* storage = m_server->findChild<AttachmentFileStorage*>();
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(AttachmentFileStorage::instance(m_server.get()), storage);
    // The work of a fill is done from the event loop, so the loop gets time to run before the test
    // concludes that nothing was started.
    test_support::processEventsFor(200);
    EXPECT_EQ(engine()->userEngine()->allUsers().size(), 1);
    EXPECT_FALSE(log.contains("### Creating users..."));
}

TEST_F(TestDataPopulatorTest, ServerGoingFirstTakesTheRunningFillWithIt)
{
    LogCapture log;
    // Two users with one private room each share a single room, which gives the messages a place.
    // The 100000 messages keep the fill busy long enough for the server to be destroyed in the
    // middle of it.
    InitialDataFiller::start(writeConfig(R"({"total_number_of_users": 2, "total_number_of_text_messages": 100000,
        "number_of_private_rooms_per_user": 1})"),
                             false, m_server.get());
    ASSERT_TRUE(test_support::waitFor([&] { return log.contains("### Creating text messages..."); }, kFillTimeoutMs));
    m_server.reset();
    // Gives a slice that was still queued the chance to run; after the server's end none may carry
    // on to the final line.
    test_support::processEventsFor(100);
    EXPECT_FALSE(log.contains("*** DONE ***"));
}

// The fill on a server listening on 127.0.0.1 with the test certificate, its native messages
// dispatched by a NetworkMessageProcessor.
class ListeningServerFillTest : public TestDataPopulatorTest
{
protected:
    // Runs once after the suite's last test, when TearDown() has already destroyed that test's
    // server.
    static void TearDownTestSuite() { TcpConnectionPool::stopWorkerThreads(); }

    void SetUp() override
    {
        // Skips the parent fixture's SetUp() on purpose of the different configuration: that one
        // would build a server without address and certificate. Port 0 lets the system pick a free
        // port, which the test reads back from the server.
        EngineTest::SetUp();
        const SslArgs sslArgs = test_support::TestCertificates::writeLocalhostFiles(directory());
        ASSERT_FALSE(sslArgs.isNull());
        m_server = std::make_unique<CalyteServer>(
            CalyteServerConfig(HostPort("127.0.0.1", 0), sslArgs, false,
                               directory() + "/attachments", 1800, 604800),
            engine(), nullptr);
        // The server is both the processor's argument and its parent, so the processor is deleted
        // together with it.
        auto* processor = new NetworkMessageProcessor(m_server.get(), m_server.get());
        QObject::connect(m_server.get(), &CalyteServer::networkMessage, processor,
                         &NetworkMessageProcessor::onNetworkMessage);
        QObject::connect(m_server->tcpConnectionPool(), &TcpConnectionPool::connectionCreated, m_server.get(),
                         [this](TcpConnection* connection) { m_connections.append(connection); });
        m_server->restartTcpUdpListeners();
        ASSERT_FALSE(m_server->currentlyListeningHostPort().isNull());
    }

    void TearDown() override
    {
        // The client leaves first, then the server with its connections. The parent's TearDown()
        // resets m_server again, which does nothing on an empty pointer.
        m_client.reset();
        m_server.reset();
        // The workers' deletions run in their threads.
        test_support::processEventsFor(50);
        TestDataPopulatorTest::TearDown();
    }

    std::unique_ptr<test_support::CalyteTestClient> m_client;
    QList<TcpConnection*> m_connections;
};

// The fill and the server's message handling share one thread, so a ping can be answered only
// between slices. The test sends it from inside a slice, makes sure it is queued there, and
// compares the number of messages made at sending and at answering.
TEST_F(ListeningServerFillTest, PingOfALoggedInClientSentDuringASliceIsAnsweredBeforeTheNextSlice)
{
    // Every slice of messages spends its budget with its fifth message.
    constexpr qint64 kMessagesPerSlice = 5;
    qint64 now = 0;
    Stats::setClock([&now] { return now; });
    // Context of the connections below. The fill is still running when the test body ends, and the
    // guard's destruction disconnects the lambdas that refer to local variables.
    QObject guard;
    qint64 made = 0;
    TcpConnection* connection = nullptr;
    const TcpPingRequest ping(Request::nextRequestId(), 1000, 0);
    qint64 madeWhenPingSent = -1;
    qint64 madeWhenPingAnswered = -1;
    bool pingQueuedDuringTheSlice = false;
    // The order of the two conditions matters: other events leave the count alone, and just the
    // events of created messages increase it. With 5 per slice, the code after the return runs at
    // 5, 10, 15 and so on.
    QObject::connect(engine(), &Engine::engineEvent, &guard, [&](const EngineEvent& event) {
        if (event.type() != EngineEventType::TextMessagesCreated || ++made % kMessagesPerSlice != 0)
            return;
        now += Stats::SliceBudgetMs;
        // The clock moves on every fifth message, but the ping goes out once, and not before the
        // test has set the connection after the login.
        if (connection == nullptr || madeWhenPingSent >= 0)
            return;
        // The budget is spent and the slice is still running. The second ping is decoded after the
        // first one is queued to this thread: once both are counted as waiting, the first is queued.
        madeWhenPingSent = made;
        const TcpPingRequest marker(Request::nextRequestId(), 1000, 0);
        // Taken before sending, so bytes that were already waiting are included in the target.
        const qint64 bothQueued =
            connection->undeliveredInboundBytes() + ping.toByteArray(false).size() + marker.toByteArray(false).size();
        m_client->sendRaw(test_support::CalyteTestClient::frame(ping) + test_support::CalyteTestClient::frame(marker));
        const QDeadlineTimer deadline(10000);
        // Blocks this thread, so the slice cannot end and nothing queued to the thread can be
        // delivered while the bytes arrive.
        while (connection->undeliveredInboundBytes() < bothQueued && !deadline.hasExpired())
            QThread::msleep(1);
        pingQueuedDuringTheSlice = !deadline.hasExpired();
    });

    LogCapture log;
    // The million messages make the fill outlast the login and the ping; the last check of the
    // test confirms that it did.
    InitialDataFiller::start(writeConfig(R"({"total_number_of_users": 2, "number_of_private_rooms_per_user": 1,
        "total_number_of_text_messages": 1000000})"),
                             false, m_server.get());
    ASSERT_TRUE(test_support::waitFor([&] { return log.contains("### Creating text messages..."); }, kFillTimeoutMs));

    // The administrator the fill has made logs in while the slices go on.
    m_client = std::make_unique<test_support::CalyteTestClient>();
    m_client->socket()->setPeerVerifyMode(QSslSocket::VerifyNone);
    ASSERT_TRUE(m_client->connectToServer(m_server->currentlyListeningHostPort().port()));
    ASSERT_NE(m_client->handshake(), nullptr);
    // The password comes from the same source as the administrator's account made by the fill.
    m_client->send(LoginRequest(Request::nextRequestId(), "admin", InitialPasswords::fromEnvironment().admin(),
                                ClientType::LinuxDesktop, QString(), false));
    // Slow hashes under the sanitizers.
    const auto login = m_client->waitFor<LoginResponse>(30000);
    ASSERT_NE(login, nullptr);
    ASSERT_EQ(login->status().value(), LoginResponseStatus::Success);
    ASSERT_EQ(m_connections.size(), 1);
    ASSERT_FALSE(m_connections.first()->userSessionId().isEmpty());
    // Notes the count when the server hands over the answer. Receipt by the client would be too
    // late a moment, as further slices may have run by then.
    QObject::connect(m_connections.first(), &TcpConnection::sendToClientWithDeletionRequested, &guard,
                     [&](const QSharedPointer<NetworkMessage>& message) {
                         if (message->type() == NetworkMessageType::TcpPingResponse
                             && static_cast<const TcpPingResponse&>(*message).requestId() == ping.requestId())
                             madeWhenPingAnswered = made;
                     });
    // Set last, because this arms the ping in the event handler; the observer of the answer has to
    // be connected before.
    connection = m_connections.first();

    ASSERT_TRUE(test_support::waitFor(
        [&] {
            for (const auto& response : m_client->messagesOf<TcpPingResponse>()) {
                // Answers to the marker are passed over. The count must also have grown since
                // sending, which shows that the fill went on after the ping.
                if (response->requestId() == ping.requestId())
                    return made > madeWhenPingSent;
            }
            return false;
        },
        kFillTimeoutMs));
    EXPECT_TRUE(pingQueuedDuringTheSlice);
    EXPECT_EQ(madeWhenPingAnswered, madeWhenPingSent)
        << "answered once the slice had stopped at its budget, before the next one made anything";
    EXPECT_FALSE(log.contains("*** DONE ***"));
}

}  // namespace
