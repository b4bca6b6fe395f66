/*
 * Runs ClientConnection against a TLS peer in the same process, with the event loop driven by the
 * waiting helpers. Results are read from three sides: the signals the Recorder counts, what the
 * peer saw, and the captured log. Several log texts are compared word for word, so rewording them
 * in the connection breaks these tests. Where something must not happen, a test waits a fixed time
 * and then checks that nothing changed.
 */
#include "ClientConnection.h"
#include "ControlPeer.h"
#include "DataFrame.h"
#include "LogCapture.h"
#include "TestCertificates.h"
#include "TestUtil.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QSslSocket>
#include <gtest/gtest.h>

#include <memory>

using calyte_server_control_executor_impl::ClientConnection;
using test_support::LogCapture;
using test_support::processEventsFor;
using test_support::TestCertificates;
using test_support::waitFor;

namespace {

// One step of the reconnection delay in these tests: attempts follow 50 to 250 ms after a loss.
constexpr int kStepMs = 50;
// 5 steps of 50 ms make 250 ms. Tests wait twice that, 500 ms, so that an unwanted attempt would
// have had time to show.
constexpr int kLongestDelayMs = ClientConnection::MaxReconnectionDelaySteps * kStepMs;

// What the connection emits.
struct Recorder
{
    // The lambdas hold this pointer and stay connected as long as the connection exists, so a
    // Recorder must not be moved and must exist whenever the connection can emit.
    explicit Recorder(ClientConnection* connection)
    {
        QObject::connect(connection, &ClientConnection::connectedToServer, [this] { ++connected; });
        QObject::connect(connection, &ClientConnection::disconnectedFromServer, [this] { ++disconnected; });
        QObject::connect(connection, &ClientConnection::incomingMessage,
                         [this](const QByteArray& payload) { messages.append(payload); });
    }

    int connected = 0;
    int disconnected = 0;
    QList<QByteArray> messages;
};

HostPort localhostPort(const ControlPeer& peer)
{
    // The name rather than the numeric address, as the certificate is checked against it.
    return HostPort(QStringLiteral("localhost"), peer.port());
}

QStringList messagesStartingWith(const LogCapture& log, const QString& prefix)
{
    QStringList found;
    for (const QString& message : log.messages()) {
        if (message.startsWith(prefix))
            found.append(message);
    }
    // The whole list is returned rather than a yes or no, so that tests can also check how often a
    // line was logged.
    return found;
}

}  // namespace

// A connection to a peer of the tests, with its TLS handshake done.
class ClientConnectionTest : public ::testing::Test
{
protected:
    bool connectToPeer()
    {
        if (!peer.listen())
            return false;
        connection = std::make_unique<ClientConnection>(localhostPort(peer), kStepMs);
        // Attached before start(), so that no signal is missed.
        recorder = std::make_unique<Recorder>(connection.get());
        connection->start();
        // Waits for the peer's finished handshake, since connectedToServer already comes when the
        // TCP connection stands.
        return waitFor([&] { return peer.encryptedCount() == 1; });
    }

    // Members are destroyed in reverse order, so the connection is gone before its peer and does
    // not see the peer's end as a loss.
    ControlPeer peer;
    std::unique_ptr<ClientConnection> connection;
    std::unique_ptr<Recorder> recorder;
};

TEST_F(ClientConnectionTest, ConnectsWithTlsToTheHostNameAndSendsFrames)
{
    // Capturing starts before the connection does, as the lines checked below are written while
    // connecting.
    LogCapture log;
    ASSERT_TRUE(connectToPeer());
    const QString hostPortText = QStringLiteral("localhost:%1").arg(peer.port());

    // The socket is a child of the connection, which makes the private member reachable from here.
    auto* socket = connection->findChild<QSslSocket*>();
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->socketOption(QAbstractSocket::LowDelayOption).toInt(), 1);
    EXPECT_EQ(socket->peerName(), QStringLiteral("localhost"));
    EXPECT_TRUE(socket->isEncrypted());
    EXPECT_EQ(recorder->connected, 1);
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("Connecting to: ") + hostPortText));
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("Socket Connected to: ") + hostPortText));

    connection->sendToServer(QByteArrayLiteral("hello"));
    // An empty payload must still travel as a frame of its own: three sends, three payloads.
    connection->sendToServer(QByteArray());
    connection->sendToServer(QByteArrayLiteral("world"));
    ASSERT_TRUE(waitFor([&] { return peer.payloads().size() == 3; }));
    EXPECT_EQ(peer.payloads(), (QList<QByteArray>{"hello", "", "world"}));
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList());
}

TEST_F(ClientConnectionTest, CutsReceivedBytesIntoFramesInOrder)
{
    ASSERT_TRUE(connectToPeer());

    // Two frames in one write.
    ASSERT_TRUE(peer.sendRaw(DataFrame("first").toByteArray() + DataFrame("second").toByteArray()));
    ASSERT_TRUE(waitFor([&] { return recorder->messages.size() == 2; }));
    EXPECT_EQ(recorder->messages, (QList<QByteArray>{"first", "second"}));

    // One frame over two writes: nothing until its last byte is there.
    const QByteArray split = DataFrame("split frame").toByteArray();
    // The payload alone has 11 bytes, so the first 10 bytes of the frame cannot complete it.
    ASSERT_TRUE(peer.sendRaw(split.left(10)));
    processEventsFor(200);
    EXPECT_EQ(recorder->messages.size(), 2);
    ASSERT_TRUE(peer.sendRaw(split.mid(10)));
    ASSERT_TRUE(waitFor([&] { return recorder->messages.size() == 3; }));
    EXPECT_EQ(recorder->messages.last(), QByteArray("split frame"));
}

TEST_F(ClientConnectionTest, TakesPayloadsUpToEightMebibytesAndSkipsLargerOnes)
{
    ASSERT_TRUE(connectToPeer());

    LogCapture log;
    // The limit itself is allowed: 8 * 1024 * 1024 = 8388608 bytes pass, and the 8388609 sent
    // further down are skipped.
    const QByteArray largest(ClientConnection::MaxIncomingPayloadSize, 'a');
    ASSERT_TRUE(peer.sendFrame(largest));
    ASSERT_TRUE(waitFor([&] { return recorder->messages.size() == 1; }, 20000));
    EXPECT_EQ(recorder->messages.first(), largest);
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList());

    ASSERT_TRUE(peer.sendFrame(QByteArray(ClientConnection::MaxIncomingPayloadSize + 1, 'b')));
    // Its arrival shows that the reader finds the start of the next frame behind the skipped
    // payload.
    ASSERT_TRUE(peer.sendFrame("after the skipped one"));
    ASSERT_TRUE(waitFor([&] { return recorder->messages.size() == 2; }, 20000));
    EXPECT_EQ(recorder->messages.last(), QByteArray("after the skipped one"));
    const QStringList invalid = messagesStartingWith(log, QStringLiteral("Invalid dataLength:"));
    // One line in all, however many reads the oversized payload was spread over.
    ASSERT_EQ(invalid.size(), 1);
    EXPECT_TRUE(invalid.first().contains(QStringLiteral(" 8388609"))) << invalid.first().toStdString();

    // The link stayed up.
    EXPECT_EQ(recorder->disconnected, 0);
    EXPECT_EQ(peer.connectionCount(), 1);
}

TEST_F(ClientConnectionTest, LossGivesOneNewAttemptAndDropsWhatIsSentMeanwhile)
{
    ASSERT_TRUE(connectToPeer());

    LogCapture log;
    // Sends at the moment of the loss, when the socket object still exists but is not connected.
    // Hence the critical line expected below is the one about the state, not the one about a null
    // socket.
    QObject::connect(connection.get(), &ClientConnection::disconnectedFromServer,
                     [&] { connection->sendToServer(QByteArrayLiteral("sent while waiting")); });
    qint64 delayMs = -1;
    // From before the loss: the attempt is scheduled at the first of its error and its
    // disconnection, which may come some milliseconds apart.
    QElapsedTimer sinceLoss;
    sinceLoss.start();
    QObject::connect(connection.get(), &ClientConnection::connectedToServer, [&] { delayMs = sinceLoss.elapsed(); });
    peer.closeConnection();
    ASSERT_TRUE(waitFor([&] { return peer.encryptedCount() == 2; }));
    EXPECT_EQ(recorder->disconnected, 1);
    EXPECT_EQ(recorder->connected, 2);
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("m_socket is not connected")});

    // The error and the disconnection both came, and made one attempt, 1 to 5 steps later.
    EXPECT_FALSE(messagesStartingWith(log, QStringLiteral("Socket Error:")).isEmpty());
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("Socket disconnected.")));
    const QStringList scheduled = messagesStartingWith(log, QStringLiteral("Next connection attempt will occur in ~"));
    ASSERT_EQ(scheduled.size(), 1);
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^Next connection attempt will occur in ~([1-5]) seconds\\.$")).match(scheduled.first());
    ASSERT_TRUE(match.hasMatch()) << scheduled.first().toStdString();
    // The number in the log line counts steps. For 3 steps the delay must be at least 3 * 50 - 2 =
    // 148 ms, the 2 ms being tolerance.
    EXPECT_GE(delayMs, match.captured(1).toInt() * kStepMs - 2);

    connection->sendToServer(QByteArrayLiteral("after the reconnection"));
    ASSERT_TRUE(waitFor([&] { return peer.payloads().size() == 1; }));
    // Gives a second attempt, or a late delivery of the dropped payload, time to show up before
    // the final counts.
    processEventsFor(2 * kLongestDelayMs);
    EXPECT_EQ(peer.payloads(), QList<QByteArray>{"after the reconnection"});
    EXPECT_EQ(peer.connectionCount(), 2);
}

TEST_F(ClientConnectionTest, StopDropsTheSocketWithoutANewAttempt)
{
    ASSERT_TRUE(connectToPeer());

    LogCapture log;
    connection->stop();
    connection->sendToServer(QByteArrayLiteral("after stop"));
    processEventsFor(2 * kLongestDelayMs);
    // stop() has set the socket to null, so the send fails at the first check.
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("m_socket is nullptr")});
    // The socket's signals were cut before it was dropped, so its closing is not reported as a
    // loss.
    EXPECT_EQ(recorder->disconnected, 0);
    EXPECT_EQ(peer.connectionCount(), 1);
    EXPECT_TRUE(peer.payloads().isEmpty());
}

TEST(ClientConnectionAddressTest, InvalidAddressGivesOneLineAndNoSocket)
{
    // A null host, a blank host, port zero and a default-made address must all count as invalid.
    const HostPort cases[] = {
        HostPort(QString(), 4433),
        HostPort(QStringLiteral("  "), 4433),
        HostPort(QStringLiteral("localhost"), 0),
        HostPort(),
    };
    for (const HostPort& address : cases) {
        SCOPED_TRACE(address.toString().toStdString());
        LogCapture log;
        ClientConnection connection(address, kStepMs);
        connection.start();
        EXPECT_EQ(connection.findChild<QSslSocket*>(), nullptr);
        connection.sendToServer(QByteArrayLiteral("nowhere"));
        processEventsFor(2 * kLongestDelayMs);
        // The full log is compared: one line from start() and one from the send. A retry would add
        // another line about the parameters during the wait.
        EXPECT_EQ(log.messages(), (QStringList{QStringLiteral("Wrong params provided: m_serverHostPort=") + address.toString(),
                                               QStringLiteral("m_socket is nullptr")}));
    }
}

// A peer whose certificate does not verify for "localhost" never gets a byte, also of what the
// connection sends as soon as the TCP connection stands; the attempts go on.
TEST(ClientConnectionTrustTest, PeerWithoutAValidCertificateIsNeverServed)
{
    const struct
    {
        const char* label;
        const SslCertificateChain& chain;
    } cases[] = {
        {"issuer nobody trusts", TestCertificates::untrusted()},
        {"certificate for another host", TestCertificates::otherHost()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ControlPeer peer(c.chain);
        ASSERT_TRUE(peer.listen());
        LogCapture log;
        ClientConnection connection(localhostPort(peer), kStepMs);
        // This slot runs before the certificate has been checked, so the payload waits inside the
        // socket and must be lost with it.
        QObject::connect(&connection, &ClientConnection::connectedToServer,
                         [&] { connection.sendToServer(QByteArrayLiteral("not for strangers")); });
        Recorder recorder(&connection);
        connection.start();
        // Three connections need at least two scheduled delays between them, which the last check
        // counts in the log.
        ASSERT_TRUE(waitFor([&] { return peer.connectionCount() >= 3; }));
        EXPECT_EQ(peer.encryptedCount(), 0);
        // Zero bytes after a handshake follows from zero completed handshakes; both are checked so
        // that a leak would show in either count.
        EXPECT_EQ(peer.receivedByteCount(), 0);
        EXPECT_TRUE(recorder.messages.isEmpty());
        EXPECT_GE(messagesStartingWith(log, QStringLiteral("Next connection attempt will occur in ~")).size(), 2);
    }
}
