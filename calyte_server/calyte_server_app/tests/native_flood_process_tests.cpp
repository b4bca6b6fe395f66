#include "CalyteTestClient.h"
#include "DataFrame.h"
#include "FlatSet.h"
#include "HandshakeRequest.h"
#include "HostPort.h"
#include "ServerTestSupport.h"
#include "TestCertificates.h"
#include "TestUtil.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSslSocket>
#include <gtest/gtest.h>
#include <limits>

using client_server_protocol::HandshakeRequest;
using test_support::CalyteTestClient;
using test_support::ServerProcess;

namespace {

constexpr qint64 kMiB = 1024 * 1024;
// A native connection's bound (what its worker holds before it stops reading), and what the
// process may take beside it: the socket buffers, a window of messages on their way, the
// sanitizer's shadow of it all.
constexpr qint64 kBoundBytes = 16 * kMiB;
constexpr qint64 kMarginBytes = 12 * kMiB;
// What counts as a freeze of the main thread here: the server logs from 100 ms on, and a loaded
// machine may stop a process for a while without its fault.
constexpr qint64 kFreezeMs = 300;
constexpr int kReadTimeoutMs = 3000;

// The process's peak resident size starts again from its present one.
bool resetPeak(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/clear_refs").arg(pid));
    return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

qint64 longestMainThreadFreezeMs(const QString& output)
{
    static const QRegularExpression freeze(QStringLiteral("Freeze for (\\d+) millis in \"MainThread\""));
    qint64 longest = 0;
    for (QRegularExpressionMatchIterator it = freeze.globalMatch(output); it.hasNext();)
        longest = qMax(longest, it.next().captured(1).toLongLong());
    return longest;
}

// A handshake request that lists no types: as cheap to decode as requests come, so that the
// server's socket worker takes the stream faster than its main thread answers it, also in a
// sanitizer build.
QByteArray handshakeFrame()
{
    return CalyteTestClient::frame(HandshakeRequest(1, 21, HostPort(), FlatSet<short>()));
}

// A native client that writes handshake requests in batches as fast as the server takes them;
// it reads and drops the answers, or after the first one reads nothing more. Driven by the
// thread's event loop: the socket's blocking waits would read regardless of its buffer size.
class HandshakeWriter
{
public:
    static constexpr int BatchSize = 500;

    bool open(quint16 port)
    {
        m_socket.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        if (!test_support::waitFor([&] { return m_socket.isEncrypted(); }, CalyteTestClient::DefaultTimeoutMs))
            return false;
        m_socket.write(handshakeFrame());
        // The first answer shows the size of each.
        QByteArray received;
        return test_support::waitFor(
            [&] {
                received += m_socket.readAll();
                const DataFrame frame = DataFrame::readFrom(&received, CalyteTestClient::MaxFramePayloadSize);
                if (frame.isNull())
                    return false;
                m_answerBytes = frame.toByteArray().size();
                m_received = m_answerBytes + received.size();
                return true;
            },
            CalyteTestClient::DefaultTimeoutMs);
    }

    void stopReading()
    {
        m_socket.setReadBufferSize(64 * 1024);
        m_isReading = false;
    }

    // Another batch once the previous ones are nearly out (up to the limit); waits a moment for
    // room or answers. False once the socket is closed.
    bool pump()
    {
        const bool hasMore = m_written < m_limit;
        if (hasMore && unwritten() < m_aheadBytes) {
            QByteArray batch;
            for (int i = 0; i < BatchSize; ++i)
                batch += handshakeFrame();
            m_socket.write(batch);
            m_written += BatchSize;
        }
        const qint64 receivedBefore = m_received;
        test_support::waitFor(
            [&] {
                if (m_isReading) {
                    m_received += m_socket.bytesAvailable();
                    m_socket.skip(m_socket.bytesAvailable());
                }
                return m_socket.state() != QAbstractSocket::ConnectedState || (hasMore && unwritten() < m_aheadBytes)
                       || m_received > receivedBefore;
            },
            50);
        return m_socket.state() == QAbstractSocket::ConnectedState;
    }

    void setLimit(qint64 handshakes) { m_limit = handshakes; }
    // What the socket may hold unsent: enough that the client writes faster than the server serves.
    void setAheadBytes(qint64 bytes) { m_aheadBytes = bytes; }
    qint64 written() const { return m_written; }
    // Whole answers received after the first.
    qint64 answers() const { return m_answerBytes > 0 ? m_received / m_answerBytes - 1 : 0; }

private:
    qint64 unwritten() const { return m_socket.bytesToWrite() + m_socket.encryptedBytesToWrite(); }

    QSslSocket m_socket;
    bool m_isReading = true;
    qint64 m_written = 0;
    qint64 m_limit = std::numeric_limits<qint64>::max();
    qint64 m_aheadBytes = 2 * 1024 * 1024;
    qint64 m_answerBytes = 0;
    qint64 m_received = 0;
};

class NativeFloodProcessTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Freed blocks wait in the sanitizer's quarantine, which would count as the server's.
        m_server.setEnvironmentValue(QStringLiteral("ASAN_OPTIONS"),
                                     qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":quarantine_size_mb=0"));
        const SslCertificateChain& localhost = test_support::TestCertificates::localhost();
        ASSERT_TRUE(m_server.start(m_server.defaultArgs()
                                   + server_test::writeCertificateFiles(m_server, localhost.certificates(),
                                                                        localhost.privateKey())
                                   + QStringList{QStringLiteral("--native-read-timeout-ms"),
                                                 QString::number(kReadTimeoutMs)}));
        m_port = m_server.waitForListeningPort();
        ASSERT_NE(m_port, 0) << outputSince().toStdString();
    }

    // Once the writer's connection is served: the start, its freeze included, is behind.
    void startMeasuring()
    {
        ASSERT_TRUE(m_server.waitForOutput(QStringLiteral("TcpConnection created")));
        m_outputBefore = m_server.output().size();
        ASSERT_TRUE(resetPeak(m_server.pid()));
        m_residentBefore = server_test::statusKiB(m_server.pid(), "VmRSS") * 1024;
        ASSERT_GT(m_residentBefore, 0);
    }

    qint64 peakGrowth() const { return server_test::statusKiB(m_server.pid(), "VmHWM") * 1024 - m_residentBefore; }
    QString outputSince() { return m_server.output().mid(m_outputBefore); }

    ServerProcess m_server{server_test::serverPath()};
    quint16 m_port = 0;
    qsizetype m_outputBefore = 0;
    qint64 m_residentBefore = 0;
};

}  // namespace

// It completes its handshake and then writes handshakes, never reading: the server stops reading
// it at its bound, keeps its main thread free, and closes it once its answers have stood still
// for the read time-out.
TEST_F(NativeFloodProcessTest, ClientThatWritesHandshakesAndNeverReadsIsHeldAtItsBoundAndClosed)
{
    HandshakeWriter writer;
    ASSERT_TRUE(writer.open(m_port));
    startMeasuring();
    writer.stopReading();
    const QDeadlineTimer deadline(120000);
    while (writer.pump() && !deadline.hasExpired()) {
    }
    ASSERT_FALSE(deadline.hasExpired()) << "not closed; " << writer.written() << " handshakes written";

    EXPECT_TRUE(m_server.waitForOutput(QStringLiteral("Closing a native connection whose peer has not read")))
        << outputSince().right(4000).toStdString();
    EXPECT_LT(peakGrowth(), kBoundBytes + kMarginBytes) << writer.written() << " handshakes written";
    EXPECT_LT(longestMainThreadFreezeMs(outputSince()), kFreezeMs) << outputSince().toStdString();
    EXPECT_EQ(m_server.outputCount(QStringLiteral("Unable to send networkMessage to client")), 0);
    EXPECT_TRUE(m_server.isRunning());
}

// The same stream from a client that reads its answers: all are answered, and what the server
// holds for it meanwhile stays within the bound.
TEST_F(NativeFloodProcessTest, ClientThatWritesHandshakesAndReadsIsServedWithinItsBound)
{
    constexpr qint64 kHandshakes = 40000;
    HandshakeWriter writer;
    ASSERT_TRUE(writer.open(m_port));
    startMeasuring();
    writer.setLimit(kHandshakes);
    // All of them at once: the server's worker reads them far faster than its main thread serves.
    writer.setAheadBytes(64 * 1024 * 1024);
    const QDeadlineTimer deadline(240000);
    while (writer.pump() && writer.answers() < kHandshakes && !deadline.hasExpired()) {
    }
    ASSERT_EQ(writer.answers(), kHandshakes) << outputSince().right(4000).toStdString();

    EXPECT_LT(peakGrowth(), kBoundBytes + kMarginBytes);
    EXPECT_LT(longestMainThreadFreezeMs(outputSince()), kFreezeMs) << outputSince().toStdString();
    EXPECT_TRUE(m_server.isRunning());
}
