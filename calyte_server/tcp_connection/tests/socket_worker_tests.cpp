/*
 * Tests the way between a client's TLS stream and the main thread: frames are cut and decoded in a
 * socket worker, queued to the main thread and re-emitted by the pool, and answers go back through
 * the worker. Some tests send damaged bytes, others stall the main thread or a client that should
 * read, and then check order, held bytes, log lines and how the connection ends. Those that need a
 * short time-out, no kept messages or sockets made in the socket threads choose this before the
 * pool is made. Tests that flood the server from another thread must release and join that thread
 * before they end.
 */
#include "AppendAttachmentChunkRequest.h"
#include "DataFrame.h"
#include "HandshakeRequest.h"
#include "HeapPeak.h"
#include "HostPort.h"
#include "LogCapture.h"
#include "ServerErrorEvent.h"
#include "TcpConnectionFixture.h"
#include "TcpPingRequest.h"
#include "TestUtil.h"
#include "TrafficAccount.h"

#include <QElapsedTimer>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <limits>
#include <memory>

using client_server_protocol::AppendAttachmentChunkRequest;
using client_server_protocol::HandshakeRequest;
using client_server_protocol::NetworkMessage;
using client_server_protocol::NetworkMessageType;
using client_server_protocol::ServerErrorEvent;
using client_server_protocol::TcpPingRequest;
using test_support::CalyteTestClient;
using test_support::LogCapture;
using test_support::processEventsFor;
using test_support::waitFor;
using tcp_connection_impl::TrafficAccount;

namespace {

// The number is also narrowed to int for the first argument, so callers keep it within the int
// range. pingTimestamp() reads it back.
QByteArray pingFrame(qint64 timestamp)
{
    return CalyteTestClient::frame(TcpPingRequest(int(timestamp), timestamp, 0));
}

// Another type gives -1, so a comparison with the expected stamp fails instead of the cast reading
// the wrong class.
qint64 pingTimestamp(const QSharedPointer<NetworkMessage>& message)
{
    if (message->type() != NetworkMessageType::TcpPingRequest)
        return -1;
    return message.staticCast<TcpPingRequest>()->clientTimestampUtcInMillis();
}

// A frame whose header names the length and the checksum given.
QByteArray frameWithHeader(const QByteArray& payload, qint32 length, qint32 checksum)
{
    // The layout is the signature, the length and the checksum as 4 little-endian bytes each, then
    // the payload. The numbers are not checked against the payload, so a test can pass false ones.
    QByteArray frame(DataFrame::DataFrameSignature, DataFrame::SignatureSize);
    char numbers[8];
    qToLittleEndian<qint32>(length, numbers);
    qToLittleEndian<qint32>(checksum, numbers + 4);
    return frame + QByteArray(numbers, 8) + payload;
}

}  // namespace

using SocketWorkerTest = TcpConnectionFixture;

TEST_F(SocketWorkerTest, FrameSentWithTheTlsHandshakeIsDecodedWithoutFurtherData)
{
    TcpConnection* connection = nullptr;
    connectClient(&connection, pingFrame(7));
    // The short wait of one second matters: no more bytes follow, so the worker must decode what
    // came with the handshake by itself.
    ASSERT_TRUE(waitForReceived(1, 1000));
    EXPECT_EQ(pingTimestamp(m_received.at(0).message), 7);
    EXPECT_EQ(m_received.at(0).connection, connection);
    EXPECT_EQ(connection->peerAddress().toString(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(connection->connectionId().size(), 16);
    // A ping sets no protocol version, so the connection still has its initial -1.
    EXPECT_EQ(connection->clientProtocolVersion(), -1);
}

TEST_F(SocketWorkerTest, FrameAlreadyInTheSocketIsHandedOverInTheWorkersFirstPass)
{
    // Queued behind the worker's start in its thread: the message must already be on its way to
    // the main thread then, not wait for a timer of the worker.
    const auto receivedAtMarker = std::make_shared<int>(-1);
    // The pool is made first so that its slot is connected to the listener before the test's own.
    // Direct slots run in the order they were connected.
    QObject* mainContext = pool();
    // The marker takes two hops: behind the worker's start in the socket's thread, then into the
    // main thread's queue. A message handed over in the worker's first pass is queued ahead of it,
    // so the marker counts 1; a later one would leave 0.
    const auto markAfterTheStart = [this, mainContext, receivedAtMarker](QTcpSocket* socket) {
        QMetaObject::invokeMethod(
            socket,
            [this, mainContext, receivedAtMarker] {
                QMetaObject::invokeMethod(
                    mainContext, [this, receivedAtMarker] { *receivedAtMarker = int(m_received.size()); },
                    Qt::QueuedConnection);
            },
            Qt::QueuedConnection);
    };
    // After the pool's own slot, which starts the worker.
    QObject::connect(m_listener.get(), &TcpListener::newDataFrameConnection, mainContext, markAfterTheStart);
    connectClient(nullptr, pingFrame(5));
    // The value stays -1 until the marker has run, so 0 is a real result and ends the wait too.
    ASSERT_TRUE(waitFor([&] { return *receivedAtMarker >= 0; }, WaitMs));
    EXPECT_EQ(*receivedAtMarker, 1);
    ASSERT_TRUE(waitForReceived(1));
    EXPECT_EQ(pingTimestamp(m_received.at(0).message), 5);
}

TEST_F(SocketWorkerTest, FramesAreCutFromTheStreamAndDamageIsSkipped)
{
    // A correct frame around a payload that cannot be decoded: cutting succeeds and the decoder
    // fails.
    const QByteArray notAMessage = DataFrame(QByteArray("\x7e\x7e", 2)).toByteArray();
    const QByteArray good = pingFrame(2);
    // The length is right and 12345 is not the checksum of "abc", so only the checksum can be the
    // reason for the refusal.
    const QByteArray badChecksum = frameWithHeader("abc", 3, 12345);
    const QByteArray badLength = frameWithHeader(QByteArray(), -5, 0);
    // 8 MiB is 8388608 bytes, so this length is the first one above the limit.
    const QByteArray tooLong = frameWithHeader(QByteArray(), 8388609, 0);
    struct Case
    {
        const char* name;
        QByteArray bytes;
        QList<qint64> timestamps;
        // Null where the case expects no log line.
        const char* logged;
    };
    const QList<Case> cases = {
        {"two frames in one write", pingFrame(1) + pingFrame(2), {1, 2}, nullptr},
        {"garbage before a frame", QByteArray("garbage") + good, {2}, "found at index"},
        {"negative length", badLength + good, {2}, "Invalid dataLength:  -5"},
        {"length above 8 MiB", tooLong + good, {2}, "Invalid dataLength:  8388609"},
        {"wrong checksum, the next frame in the same write", badChecksum + good, {2}, "Wrong checksum"},
        {"payload that is no message", notAMessage + good, {2}, "Cannot create NetworkMessage from DataFrame."},
    };
    // One connection serves all the cases in turn, so damage that left the worker out of step
    // would also fail the cases after it.
    TcpConnection* connection = nullptr;
    CalyteTestClient* client = connectClient(&connection);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so that a line from an earlier one cannot satisfy the
        // check.
        LogCapture log;
        // The list keeps growing and already holds the first ping of connectClient(), so positions
        // are taken from its present size.
        const int before = int(m_received.size());
        client->sendRaw(c.bytes);
        ASSERT_TRUE(waitForReceived(before + int(c.timestamps.size())));
        for (qsizetype i = 0; i < c.timestamps.size(); ++i)
            EXPECT_EQ(pingTimestamp(m_received.at(before + i).message), c.timestamps.at(i));
        if (c.logged != nullptr) {
            EXPECT_TRUE(log.contains(QtCriticalMsg, QString::fromLatin1(c.logged)))
                << log.messages().join('\n').toStdString();
        }
        EXPECT_TRUE(client->isConnected());
        EXPECT_EQ(m_pool->findConnectionByConnectionId(connection->connectionId()), connection);
    }
}

TEST_F(SocketWorkerTest, FrameWrittenByteByByteGivesItsMessageAtTheLastByte)
{
    CalyteTestClient* client = connectClient();
    const QByteArray frame = pingFrame(3);
    // Stops one byte short of the end; the last byte is sent separately below.
    for (qsizetype i = 0; i + 1 < frame.size(); ++i)
        client->sendRaw(frame.mid(i, 1));
    processEventsFor(200);
    // The one message is the ping that connectClient() sent. The incomplete frame must have
    // produced nothing.
    EXPECT_EQ(m_received.size(), 1);
    client->sendRaw(frame.right(1));
    ASSERT_TRUE(waitForReceived(2));
    EXPECT_EQ(pingTimestamp(m_received.at(1).message), 3);
}

TEST_F(SocketWorkerTest, HandshakeWithTheMarkTurnsCompressionOnAndOneWithoutItOff)
{
    TcpConnection* connection = nullptr;
    CalyteTestClient* client = connectClient(&connection);
    const ServerErrorEvent large(QString(2000, QLatin1Char('x')));
    const ServerErrorEvent small(QStringLiteral("short"));
    const QByteArray plain = large.toByteArray(false);
    const QByteArray compressed = large.toByteArray(true);
    // If both forms were equal, the checks below could not tell whether compression was on.
    ASSERT_NE(plain, compressed);

    // Returns the payload as it came over the wire, because decoding would hide which form was
    // used. If nothing arrives it returns the last earlier payload, or an empty array.
    const auto sendAndTakePayload = [&](const NetworkMessage& message) {
        const qsizetype before = client->receivedPayloads().size();
        connection->sendToClient(message);
        EXPECT_TRUE(waitFor([&] { return client->receivedPayloads().size() > before; }, WaitMs));
        return client->receivedPayloads().isEmpty() ? QByteArray() : client->receivedPayloads().last();
    };
    // Waits for the request to reach the main thread, so that the next send comes after the worker
    // has decoded it.
    const auto handshake = [&](bool acceptsCompression) {
        const int before = int(m_received.size());
        client->send(HandshakeRequest(1, 21, HostPort(), CalyteTestClient::supportedTypes(acceptsCompression)));
        EXPECT_TRUE(waitForReceived(before + 1));
    };

    // Before any handshake the worker must assume a client that does not accept compression.
    EXPECT_EQ(sendAndTakePayload(large), plain);
    handshake(true);
    EXPECT_EQ(sendAndTakePayload(large), compressed);
    // Even with compression on, a text this short is sent plain.
    EXPECT_EQ(sendAndTakePayload(small), small.toByteArray(false));
    // A later handshake replaces the setting of the earlier one, so compression can also be turned
    // off.
    handshake(false);
    EXPECT_EQ(sendAndTakePayload(large), plain);
    ASSERT_FALSE(client->messages().isEmpty());
    EXPECT_EQ(client->messages().last().staticCast<ServerErrorEvent>()->explanation(), large.explanation());
}

TEST_F(SocketWorkerTest, SilenceEndsTheConnectionAndEachMessageBeforeTheTimeOutKeepsIt)
{
    // Sends every quarter of the time-out leave room for a loaded machine.
    constexpr int kTimeoutMs = 1000;
    // Made before the first client, which would otherwise make the pool with the default time-out.
    pool(kTimeoutMs);
    LogCapture log;
    TcpConnection* silentConnection = nullptr;
    TcpConnection* talkingConnection = nullptr;
    CalyteTestClient* silent = connectClient(&silentConnection);
    CalyteTestClient* talking = connectClient(&talkingConnection);
    // Copied because the silent connection will have been deleted when the id is looked up.
    const QByteArray silentId = silentConnection->connectionId();

    QElapsedTimer timer;
    timer.start();
    // Twelve sends 250 ms apart last 3000 ms, three times the time-out. The talking client
    // survives only if its messages restart the clock.
    for (int i = 0; i < 12; ++i) {
        processEventsFor(kTimeoutMs / 4);
        talking->sendRaw(pingFrame(100 + i));
    }
    EXPECT_GE(timer.elapsed(), 3 * kTimeoutMs);
    EXPECT_TRUE(silent->waitForDisconnected());
    EXPECT_TRUE(waitForDestroyed(silentId));
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("Ping timeout; timeout:")));
    EXPECT_TRUE(talking->isConnected());
    EXPECT_EQ(m_pool->findConnectionByConnectionId(talkingConnection->connectionId()), talkingConnection);

    // Once the client falls silent it must be ended as well, so its earlier messages gave it no
    // lasting exemption.
    EXPECT_TRUE(talking->waitForDisconnected(5 * kTimeoutMs));
}

TEST_F(SocketWorkerTest, MessageBeyondTheOutBufferCapClosesTheConnection)
{
    TcpConnection* connection = nullptr;
    CalyteTestClient* client = connectClient(&connection);
    const QByteArray id = connection->connectionId();
    // The client stops reading: the kernel's buffers fill, then the server socket's.
    client->socket()->setReadBufferSize(4096);
    client->socket()->blockSignals(true);
    LogCapture log;
    // 80 of these come to more than 80 MiB, queued far faster than a client that does not read can
    // take them.
    const AppendAttachmentChunkRequest chunk(1, 1, 0, QByteArray(1024 * 1024, 'c'));
    for (int i = 0; i < 80; ++i)
        connection->sendToClient(chunk);
    EXPECT_TRUE(waitForDestroyed(id, 20000));
    // The connection could also end for other reasons; this line shows that the full buffer was
    // the cause.
    EXPECT_TRUE(log.contains(QtCriticalMsg,
                             QStringLiteral("Unable to send networkMessage to client because m_outBuffer is full.")));
}

namespace {

// The index is also the chunk's offset, by which the receiver checks the order. The fill letter
// repeats after 26 frames: index 27 gives 'b'.
QByteArray chunkFrame(int index)
{
    return CalyteTestClient::frame(
        AppendAttachmentChunkRequest(index, 1, index, QByteArray(1024 * 1024, char('a' + index % 26))));
}

// Sends frames (by default of 1 MiB) from a thread of its own as fast as its socket takes them,
// keeping at most a few MiB in its own buffer; counts what its socket has handed to the system.
class FloodingClient : public QThread
{
public:
    // Only stores its arguments. The client itself is made in run(), so that its socket belongs to
    // the new thread.
    FloodingClient(quint16 port, int frameCount, QByteArray (*frameOf)(int) = chunkFrame)
        : m_port(port)
        , m_frameCount(frameCount)
        , m_frameOf(frameOf)
    {
    }

    // Atomic because the main thread reads it, even while it is stalled inside a slot, as this
    // thread keeps adding.
    std::atomic<qint64> writtenBytes{0};
    std::atomic<bool> failed{false};

protected:
    void run() override
    {
        // On the stack of the thread that uses it; it is destroyed when run() returns, which
        // closes the connection.
        CalyteTestClient client;
        // This first ping is stamped -1, so the receiving slots can tell it from the frames that
        // are counted.
        if (!client.connectToServer(m_port, CalyteTestClient::frame(TcpPingRequest(1, -1, 0)), 10000)) {
            failed = true;
            return;
        }
        QSslSocket* socket = client.socket();
        // Counts encrypted bytes given to the system, not those waiting in Qt's buffer, so it
        // stops growing when the server no longer reads.
        QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket,
                         [this](qint64 bytes) { writtenBytes += bytes; });
        int sent = 0;
        // The limit is tested before a write, so one more frame may go on top: with 1 MiB frames
        // the buffer stays near 5 MiB at most.
        const auto refill = [&] {
            while (sent < m_frameCount && socket->bytesToWrite() < 4 * 1024 * 1024) {
                socket->write(m_frameOf(sent));
                ++sent;
            }
        };
        QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, refill);
        // Starts the flow. Later refills are driven by bytes leaving the socket, which needs
        // something written first.
        refill();
        waitFor([&] { return (sent == m_frameCount && socket->bytesToWrite() == 0) || !client.isConnected(); },
                120000);
        // Stays false until here, so a test that polls it sees a failure only once the thread has
        // given up.
        failed = sent != m_frameCount || socket->bytesToWrite() != 0;
        // Lets the server read the rest before the socket goes.
        waitFor([&] { return !client.isConnected() || m_done.load(); }, 120000);
    }

public:
    // Set by the main thread once it has everything. Until then, or until the connection ends, the
    // thread keeps its socket open, for at most 120 seconds.
    std::atomic<bool> m_done{false};

private:
    quint16 m_port;
    int m_frameCount;
    QByteArray (*m_frameOf)(int);
};

// Waits, with the main thread held, until the client's socket has handed nothing more to the
// system for half a second: the server has stopped reading, or the client has sent everything.
qint64 waitUntilTheClientStops(const FloodingClient& client)
{
    QElapsedTimer timer;
    timer.start();
    // Starts at -1 so that the first reading never looks like a standstill, even if nothing has
    // been written yet.
    qint64 written = -1;
    while (timer.elapsed() < 30000) {
        // Two equal readings 500 ms apart count as stopped. After 30 seconds the last reading is
        // returned in any case.
        const qint64 now = client.writtenBytes.load();
        if (now == written)
            break;
        written = now;
        QThread::msleep(500);
    }
    return written;
}

}  // namespace

TEST_F(SocketWorkerTest, StalledMainThreadHoldsTheClientBackAndAllIsServedInOrder)
{
    constexpr int kFrames = 200;
    constexpr qint64 kFrameBytes = 1024 * 1024;
    // Where the heap cannot be measured the memory check is left out and the rest of the test
    // still runs.
    std::unique_ptr<test_support::HeapPeak> peak;
    if (test_support::HeapPeak::isAvailable())
        peak = std::make_unique<test_support::HeapPeak>();
    // Each message is dropped once served.
    m_recordsMessages = false;
    // The slot below must be connected before the client sends, so the pool is made here and not
    // by a first connectClient().
    pool();
    auto flooder = std::make_unique<FloodingClient>(m_listener->serverPort(), kFrames);

    qint64 backlogWhenStalled = 0;
    qint64 writtenWhenStalled = 0;
    bool stalled = false;
    QList<qint64> offsets;
    // Runs on the main thread, so blocking inside it is the stall. The thread is captured as a
    // plain pointer because the test keeps its ownership.
    QObject::connect(m_pool.get(), &TcpConnectionPool::networkMessage, m_pool.get(),
                     [&, flooder = flooder.get()](const NetworkMessage& message, TcpConnection* connection) {
                         if (message.type() != NetworkMessageType::AppendAttachmentChunkRequest)
                             return;
                         // Recorded before the check for the stall, so the chunk that causes it is
                         // in the list as well.
                         offsets.append(static_cast<const AppendAttachmentChunkRequest&>(message).chunkOffset());
                         if (stalled)
                             return;
                         stalled = true;
                         // The main thread serves nothing meanwhile: the worker must stop reading,
                         // and the client must stop getting rid of its bytes.
                         QElapsedTimer timer;
                         timer.start();
                         // Waits until the backlog has passed 16 MiB. The 30 seconds keep a worker
                         // that stops too early from hanging the test.
                         while (connection->undeliveredInboundBytes() <= 16 * kFrameBytes && timer.elapsed() < 30000)
                             QThread::msleep(5);
                         backlogWhenStalled = connection->undeliveredInboundBytes();
                         writtenWhenStalled = waitUntilTheClientStops(*flooder);
                     });
    flooder->start();

    // Also ends when the client has failed, so that a broken connection is reported without
    // waiting the full 120 seconds.
    ASSERT_TRUE(waitFor([&] { return offsets.size() == kFrames || flooder->failed.load(); }, 120000));
    // Must be set before wait(): the thread would otherwise hold its socket open until its own
    // time limit.
    flooder->m_done = true;
    flooder->wait();
    EXPECT_FALSE(flooder->failed.load());
    ASSERT_EQ(offsets.size(), kFrames);
    for (int i = 0; i < kFrames; ++i)
        ASSERT_EQ(offsets.at(i), i);
    // Reading stops once the backlog is above 16 MiB, so it overshoots by at most one chunk; the
    // 4096 bytes leave room for the messages' other fields.
    EXPECT_GT(backlogWhenStalled, 16 * kFrameBytes);
    EXPECT_LE(backlogWhenStalled, 17 * kFrameBytes + 4096);
    // Far below the 200 MiB the client wants to send. The room above the backlog is for what the
    // sockets and the system buffer.
    EXPECT_LT(writtenWhenStalled, 60 * kFrameBytes);
    if (peak != nullptr) {
        EXPECT_LT(peak->peakBytes(), 80 * kFrameBytes);
    }
}

namespace {

// Pings stamped 1, 2, ...: the stamp of the flooding client's first ping, sent with the TLS
// handshake, is -1.
QByteArray stampedPingFrame(int index)
{
    // Index 0 gives stamp 1, so the stamps counted by the test are all positive.
    return pingFrame(index + 1);
}

// Takes the largest numbers, so that the bound holds even if the size of a ping grows with its
// values.
qint64 largestPingPayload()
{
    return TcpPingRequest(std::numeric_limits<int>::max(), std::numeric_limits<qint64>::max(), 0)
        .toByteArray(false)
        .size();
}

}  // namespace

// While the main thread serves one of them, a connection's further messages wait undecoded but
// for a window: an event queued meanwhile runs after at most that window, not after all of them.
TEST_F(SocketWorkerTest, MainThreadHoldsAWindowOfAConnectionsMessagesAndServesAllInOrder)
{
    // Far more pings than the window admits, so most must wait on the worker's side while the main
    // thread is stalled.
    constexpr int kPings = 50000;
    constexpr int kWindow = TrafficAccount::MaxQueuedMessages;
    m_recordsMessages = false;
    pool();
    auto flooder = std::make_unique<FloodingClient>(m_listener->serverPort(), kPings, stampedPingFrame);

    QList<qint64> stamps;
    bool stalled = false;
    qint64 heldWhenStalled = -1;
    int servedBeforeTheEvent = -1;
    QObject::connect(m_pool.get(), &TcpConnectionPool::networkMessage, m_pool.get(),
                     [&, flooder = flooder.get()](const NetworkMessage& message, TcpConnection* connection) {
                         if (message.type() != NetworkMessageType::TcpPingRequest)
                             return;
                         const qint64 stamp = static_cast<const TcpPingRequest&>(message).clientTimestampUtcInMillis();
                         // Leaves out the ping stamped -1, so that the list starts at 1 and
                         // position i holds i + 1.
                         if (stamp <= 0)
                             return;
                         stamps.append(stamp);
                         if (stalled)
                             return;
                         stalled = true;
                         const int servedBefore = int(stamps.size());
                         // Queued while the first ping is being served, behind the messages
                         // already in the main thread's queue. It then counts how many were served
                         // before its turn, which must be less than the window.
                         QMetaObject::invokeMethod(
                             m_pool.get(), [&, servedBefore] { servedBeforeTheEvent = int(stamps.size()) - servedBefore; },
                             Qt::QueuedConnection);
                         // Holds the main thread until the client's bytes stand still, so the
                         // worker has had time to hand over as much as it ever will.
                         waitUntilTheClientStops(*flooder);
                         heldWhenStalled = connection->undeliveredInboundBytes();
                     });
    flooder->start();

    ASSERT_TRUE(waitFor([&] { return stamps.size() == kPings || flooder->failed.load(); }, 120000));
    flooder->m_done = true;
    flooder->wait();
    EXPECT_FALSE(flooder->failed.load());
    ASSERT_EQ(stamps.size(), kPings);
    for (int i = 0; i < kPings; ++i)
        ASSERT_EQ(stamps.at(i), i + 1);
    // Zero would mean that nothing was waiting and the stall was never put to the test. The upper
    // bound is a full window of the largest pings.
    EXPECT_GT(heldWhenStalled, 0);
    EXPECT_LE(heldWhenStalled, kWindow * largestPingPayload());
    EXPECT_GE(servedBeforeTheEvent, 0);
    EXPECT_LT(servedBeforeTheEvent, kWindow);
}

// The client writes requests and reads nothing: their answers fill the connection's bound, the
// server stops reading, and once the answers have not moved for the time-out the connection
// ends with one warning, before it reaches the out-buffer cap.
TEST_F(SocketWorkerTest, ClientThatTakesNoneOfItsAnswersStopsBeingReadAndIsClosedOnceTheyStandStill)
{
    constexpr int kTimeoutMs = 1000;
    constexpr int kPings = 20000;
    constexpr qint64 kMiB = 1024 * 1024;
    std::unique_ptr<test_support::HeapPeak> peak;
    if (test_support::HeapPeak::isAvailable())
        peak = std::make_unique<test_support::HeapPeak>();
    // Over 4 KiB for each small ping, so the answers reach the connection's bound long before the
    // requests run out.
    const ServerErrorEvent answer(QString(4096, QLatin1Char('a')));
    m_recordsMessages = false;
    pool(kTimeoutMs);
    LogCapture log;
    int served = 0;
    // Connected before the client exists, so the ping sent with its handshake is answered and
    // counted too.
    QObject::connect(m_pool.get(), &TcpConnectionPool::networkMessage, m_pool.get(),
                     [&](const NetworkMessage& message, TcpConnection* connection) {
                         if (message.type() != NetworkMessageType::TcpPingRequest)
                             return;
                         ++served;
                         connection->sendToClient(answer);
                     });
    TcpConnection* connection = nullptr;
    CalyteTestClient* client = connectClient(&connection, pingFrame(0));
    ASSERT_NE(connection, nullptr);
    const QByteArray id = connection->connectionId();
    // As in the test of the out-buffer cap, this makes the client stop taking what the server
    // sends.
    client->socket()->setReadBufferSize(4096);
    client->socket()->blockSignals(true);
    // The pings are joined and sent in one call, so the client needs no turn of its own between
    // them.
    QByteArray pings;
    for (int i = 1; i <= kPings; ++i)
        pings += pingFrame(i);
    client->sendRaw(pings);

    ASSERT_TRUE(waitForDestroyed(id, 60000));
    // The answers to all would be 80 MiB.
    EXPECT_LT(served, kPings);
    // Exactly one: the standstill is reported once, not at each check or for each answer that is
    // waiting.
    EXPECT_EQ(log.messages(QtWarningMsg).filter(QStringLiteral("Closing a native connection whose peer has not read")).size(), 1)
        << log.messages().join('\n').toStdString();
    // Rules out the other way to end, through the out-buffer cap, which would show that reading
    // had not stopped in time.
    EXPECT_FALSE(log.contains(QtCriticalMsg, QStringLiteral("Unable to send networkMessage to client")));
    if (peak != nullptr) {
        // The held answers may reach their bound, and 8 MiB are allowed for everything else the
        // test allocates.
        EXPECT_LT(peak->peakBytes(), TrafficAccount::MaxHeldBytes + 8 * kMiB);
    }
}

TEST_F(SocketWorkerTest, MessageHeldByItsHandlerCountsUntilTheHandlerIsGone)
{
    // Stands for work that goes on after the slot has returned; only its lifetime matters here.
    auto handler = std::make_unique<QObject>();
    QObject elsewhere;
    pool();
    // The hold is taken during the delivery of the ping stamped 5. The first ping of
    // connectClient() passes through the same slot without one.
    QObject::connect(m_pool.get(), &TcpConnectionPool::networkMessage, m_pool.get(),
                     [&](const NetworkMessage& message, TcpConnection* connection) {
                         if (static_cast<const TcpPingRequest&>(message).clientTimestampUtcInMillis() == 5)
                             connection->holdDeliveredMessage(handler.get());
                     });
    TcpConnection* connection = nullptr;
    CalyteTestClient* client = connectClient(&connection);
    ASSERT_NE(connection, nullptr);
    client->sendRaw(pingFrame(5));
    ASSERT_TRUE(waitForReceived(2));
    // Both pings have been delivered, yet the held one still counts, with the size of its payload
    // and without the frame's header.
    EXPECT_EQ(connection->undeliveredInboundBytes(), TcpPingRequest(5, 5, 0).toByteArray(false).size());
    // Outside a delivery there is nothing to hold.
    connection->holdDeliveredMessage(&elsewhere);
    // The second object is still alive, so the count can reach 0 only if the call made outside a
    // delivery held nothing.
    handler.reset();
    EXPECT_TRUE(waitFor([&] { return connection->undeliveredInboundBytes() == 0; }, WaitMs));
}

// Frames that wait for the main thread's window when the peer leaves are all served, and only
// then does the connection learn of the end.
TEST_F(SocketWorkerTest, PeerThatLeavesWithFramesStillWaitingHasAllServedBeforeItsEnd)
{
    constexpr int kPings = 5000;
    m_recordsMessages = false;
    pool();
    int served = 0;
    // Starts at -1 so that an end that was never reported differs from one reported before any
    // ping was served.
    int servedAtTheEnd = -1;
    QObject::connect(m_pool.get(), &TcpConnectionPool::networkMessage, m_pool.get(),
                     [&](const NetworkMessage& message, TcpConnection*) {
                         if (static_cast<const TcpPingRequest&>(message).clientTimestampUtcInMillis() > 0)
                             ++served;
                     });
    TcpConnection* connection = nullptr;
    // Stamp 0 keeps this first ping out of the count, which takes only stamps above 0.
    CalyteTestClient* client = connectClient(&connection, pingFrame(0));
    ASSERT_NE(connection, nullptr);
    const QByteArray id = connection->connectionId();
    // Takes the number at the very moment the end is reported. Reading it after the destruction
    // would not show the order.
    QObject::connect(connection, &TcpConnection::disconnectedFromHost, connection,
                     [&](TcpConnection*) { servedAtTheEnd = served; });
    QByteArray pings;
    for (int i = 1; i <= kPings; ++i)
        pings += pingFrame(i);
    client->sendRaw(pings);
    // disconnectFromHost() first writes what is still buffered and then closes, so all the pings
    // leave the client. abort() would drop them.
    client->socket()->disconnectFromHost();
    ASSERT_TRUE(waitForDestroyed(id));
    EXPECT_EQ(servedAtTheEnd, kPings);
}

TEST_F(SocketWorkerTest, AFloodOfDamagedFramesWritesTwentyLinesOfEachKind)
{
    const QByteArray notAMessage = DataFrame(QByteArray("\x7e\x7e", 2)).toByteArray();
    CalyteTestClient* client = connectClient();
    LogCapture log;
    const int before = int(m_received.size());
    QByteArray flood;
    // Each round holds one undecodable frame, one stretch of garbage and one good ping: 200
    // occasions for each kind of line, of which 20 may be written.
    for (int i = 0; i < 200; ++i)
        flood += notAMessage + QByteArray("garbage") + pingFrame(i);
    client->sendRaw(flood);
    ASSERT_TRUE(waitForReceived(before + 200));
    const QStringList lines = log.messages(QtCriticalMsg);
    // This line has a fixed text and is counted by equality. The other one contains a position, so
    // it is searched for a part of its text.
    EXPECT_EQ(lines.count(QStringLiteral("Cannot create NetworkMessage from DataFrame.")), 20);
    int resyncLines = 0;
    for (const QString& line : lines)
        resyncLines += line.contains(QStringLiteral("found at index")) ? 1 : 0;
    EXPECT_EQ(resyncLines, 20);
    // Suppressing the lines must not turn into closing the connection: the good pings between the
    // damage were all served.
    EXPECT_TRUE(client->isConnected());
}

// Undecodable payloads of every form after a handshake: each line of the decoder and of the
// worker is a kind of its own, written 20 times and then left out.
TEST_F(SocketWorkerTest, AFloodOfUndecodableFramesAfterAHandshakeWritesTwentyLinesOfEachKind)
{
    // Builds a payload as the decoder reads it: a 16-bit little-endian type, then the body.
    const auto typed = [](quint16 type, const QByteArray& rest) {
        char bytes[2];
        qToLittleEndian<quint16>(type, bytes);
        return QByteArray(bytes, 2) + rest;
    };
    const quint16 ping = quint16(NetworkMessageType::TcpPingRequest);
    const quint16 mark = quint16(NetworkMessageType::NetworkMessageWithCompressedArgsDataMark);
    struct Form
    {
        const char* name;
        QByteArray payload;
        // The lines the form writes, each by its start.
        QStringList lines;
    };
    // Each form fails at a different step of decoding. Where two lines are listed, one bad frame
    // writes both.
    const QList<Form> forms = {
        {"unknown type", typed(0x7e7e, QByteArray()), {"Unexpected value:", "Unexpected typeValue="}},
        {"no type", QByteArray(1, '\x01'), {"Cannot read quint16 from serializedNetworkMessage"}},
        {"body that is no list", typed(ping, QByteArray(1, '\x01')), {"Cannot create args"}},
        {"body that the class refuses", typed(ping, QByteArray()),
         {"Wrong args:", "Cannot create TcpPingRequest from QByteArray"}},
        {"damaged compressed body", typed(mark, typed(ping, QByteArray())),
         {"Compressed args data is corrupted: no length field"}},
        {"compression mark as the type", typed(mark, typed(mark, QByteArray())),
         {"NetworkMessageWithCompressedArgsDataMark is unexpected"}},
    };
    CalyteTestClient* client = connectClient();
    client->send(HandshakeRequest(1, 21, HostPort(), CalyteTestClient::supportedTypes(true)));
    // Two messages: the ping of connectClient() and the handshake. The ping that ends the flood is
    // therefore the third.
    ASSERT_TRUE(waitForReceived(2));
    LogCapture log;
    QByteArray flood;
    constexpr int kFrames = 10000;
    // 10000 frames over 6 forms give at least 1666 of each, far above the 20 lines allowed.
    for (int i = 0; i < kFrames; ++i)
        flood += DataFrame(forms.at(i % forms.size()).payload).toByteArray();
    // The good ping at the end marks the point where the whole flood has been decoded, and shows
    // that the worker is still in step.
    client->sendRaw(flood + pingFrame(9));
    ASSERT_TRUE(waitForReceived(3));
    EXPECT_EQ(pingTimestamp(m_received.at(2).message), 9);
    EXPECT_TRUE(client->isConnected());

    // This line is common to all the forms and still limited to 20 in total. With the 8 lines of
    // the forms that makes 9 kinds, so at most 20 * 9 + 5 = 185 lines may appear.
    QStringList kinds = {QStringLiteral("Cannot create NetworkMessage from DataFrame.")};
    for (const Form& form : forms)
        kinds += form.lines;
    const QStringList lines = log.messages();
    for (const QString& kind : std::as_const(kinds)) {
        SCOPED_TRACE(kind.toStdString());
        int count = 0;
        // Compared by its start, because the rest of a line can hold values of the frame.
        for (const QString& line : lines)
            count += line.startsWith(kind) ? 1 : 0;
        EXPECT_EQ(count, 20);
    }
    // Nothing else is written per frame.
    EXPECT_LE(lines.size(), 20 * kinds.size() + 5) << lines.mid(0, 50).join('\n').toStdString();
}

TEST_F(SocketWorkerTest, AnswersQueuedAfterThePeerLeftAreDroppedWithoutALine)
{
    TcpConnection* connection = nullptr;
    CalyteTestClient* client = connectClient(&connection);
    LogCapture log;
    int queued = 0;
    // After the worker has seen the peer go, before the connection is deleted.
    QObject::connect(connection, &TcpConnection::disconnectedFromHost, connection, [&queued](TcpConnection* gone) {
        for (int i = 0; i < 500; ++i)
            gone->sendToClient(ServerErrorEvent(QStringLiteral("late answer")));
        queued = 500;
    });
    // Taken before the client leaves, since the connection cannot be asked once it has been
    // deleted.
    const QByteArray connectionId = connection->connectionId();
    // Closes at once without a normal farewell, as when a peer vanishes.
    client->socket()->abort();
    ASSERT_TRUE(waitForDestroyed(connectionId));
    // Proves that the slot has run. Without it, the silence checked below could just mean that no
    // answer was ever queued.
    ASSERT_EQ(queued, 500);
    // The worker takes the answers queued to it before it goes: no line comes of them.
    EXPECT_FALSE(waitFor([&] { return log.contains(QStringLiteral("write")); }, 1000))
        << log.messages().join('\n').toStdString();
    EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty()) << log.messages().join('\n').toStdString();
    EXPECT_TRUE(log.messages(QtWarningMsg).isEmpty()) << log.messages().join('\n').toStdString();
}

// As the server makes them: in the socket thread, the socket and then its worker, which starts
// once the main thread holds the connection.
TEST_F(SocketWorkerTest, ConnectionMadeInItsSocketThreadServesAndGoesWithThePool)
{
    // Set before connectClient() makes the pool, which is when the choice takes effect.
    m_inSocketThreads = true;
    TcpConnection* first = nullptr;
    CalyteTestClient* firstClient = connectClient(&first, pingFrame(11));
    ASSERT_TRUE(waitForReceived(1));
    EXPECT_EQ(pingTimestamp(m_received.at(0).message), 11);
    EXPECT_EQ(m_received.at(0).connection, first);
    EXPECT_EQ(first->peerAddress().toString(), QStringLiteral("127.0.0.1"));
    // Checks the way back as well, from the main thread to a worker that was made in another
    // thread.
    first->sendToClient(ServerErrorEvent(QStringLiteral("answer")));
    EXPECT_NE(firstClient->waitFor<ServerErrorEvent>(), nullptr);

    // Some connections made, others on their way to the main thread when the pool goes: each
    // socket is closed.
    std::vector<CalyteTestClient*> clients{firstClient};
    // connectClient() would wait until the pool has made the connection. Connecting directly
    // leaves some of them still on their way when the pool is destroyed.
    for (int i = 0; i < 6; ++i) {
        m_clients.push_back(std::make_unique<CalyteTestClient>());
        clients.push_back(m_clients.back().get());
        EXPECT_TRUE(clients.back()->connectToServer(m_listener->serverPort(), pingFrame(20 + i)));
    }
    // Three of the seven are enough for a mixture. The result is ignored because the closing below
    // must hold however many were made.
    waitFor([&] { return m_created.size() >= 3; }, WaitMs);
    // Destroys the pool while its connections are at different stages; the clients then check that
    // no socket stays open.
    m_pool.reset();
    for (CalyteTestClient* client : clients)
        EXPECT_TRUE(client->waitForDisconnected(WaitMs));
}

// The peer leaves while its socket is on the way from its thread to the main thread, so the
// socket reports it before the worker listens: its frame is still served and the connection ends.
TEST_F(SocketWorkerTest, PeerThatLeftBeforeTheWorkerStartedIsServedAndItsConnectionEnds)
{
    m_inSocketThreads = true;
    pool();
    auto client = std::make_unique<CalyteTestClient>();
    CalyteTestClient* const raw = client.get();
    // Set in the socket's thread and read in the main thread, hence atomic. It is shared because
    // the lambdas hold copies that may outlive this function.
    const auto peerGone = std::make_shared<std::atomic<bool>>(false);
    // The pool's own handover is kept and called from the wrapper, so the connection is still made
    // in the usual way, only later.
    const auto handover = m_pool->socketThreadHandover();
    QObject* const mainContext = m_pool.get();
    m_listener->setHandover(TcpListener::Protocol::DataFrame, [=](QTcpSocket* socket) {
        // Connected without a context object, so it runs directly in the thread that reports the
        // disconnect, even while the main thread is blocked.
        QObject::connect(socket, &QTcpSocket::disconnected, [peerGone] { *peerGone = true; });
        // Ahead of the connection's making, the main thread closes the client and waits until
        // this thread has seen it.
        QMetaObject::invokeMethod(
            mainContext,
            [raw, peerGone] {
                // The main thread blocks in this loop without handling events, so the connection
                // cannot be made before the disconnect has been seen, or before the time limit.
                raw->socket()->abort();
                QElapsedTimer clock;
                clock.start();
                while (!*peerGone && clock.elapsed() < WaitMs)
                    QThread::msleep(1);
            },
            Qt::QueuedConnection);
        // Comes after the queued call above, so what it queues to the main thread runs behind the
        // closing of the client.
        handover(socket);
    });

    // Closed by the main thread maybe before this wait has seen it encrypted.
    client->connectToServer(m_listener->serverPort(), pingFrame(9));
    // Both conditions are needed: the peer has gone, and the pool has nevertheless made a
    // connection for its socket.
    ASSERT_TRUE(waitFor([&] { return *peerGone && m_created.size() == 1; }, WaitMs));
    ASSERT_TRUE(waitForReceived(1));
    EXPECT_EQ(pingTimestamp(m_received.at(0).message), 9);
    // The disconnect was reported before the worker listened, so the worker must find out by
    // itself that the peer is gone, or the connection would stay in the pool.
    EXPECT_TRUE(waitFor([&] { return m_pool->connectionCount() == 0; }, WaitMs));
}
