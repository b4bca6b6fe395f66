/*
 * Checks the UDP side of a running server: ping answers, voice relaying, rebinding and shutdown. A
 * session's key is obtained from the server, and a test client seals its datagrams with it and
 * sends them to the port number that TCP also uses. Changes made through the engine or a session
 * must reach the relay before they show, so the tests ping after a change and then send voice.
 * Answers, received frames and log lines serve as the evidence. Two further tests cover a UDP port
 * that is already taken and the end of the relay's thread.
 */
#include "AesCrypt.h"
#include "AudioFrameEvent.h"
#include "Engine.h"
#include "FileUtil.h"
#include "LogCapture.h"
#include "RoomEngine.h"
#include "SessionServerFixture.h"
#include "SslCertificateManager.h"
#include "SslCertificateWatcher.h"
#include "TestCertificates.h"
#include "TestUtil.h"
#include "TransmitAudioFrameCommand.h"
#include "UdpCryptKeyChangedEvent.h"
#include "UdpPingRequest.h"
#include "UdpTestClient.h"
#include "UserSession.h"
#include "UserSessionPool.h"
#include "UserToRoomRelationEngine.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QThread>
#include <QUdpSocket>

using namespace client_server_protocol;
using test_support::LogCapture;
using test_support::UdpTestClient;
using test_support::waitFor;

namespace {

constexpr qint64 kRoom = 10;

class UdpRelayServerTest : public SessionServerFixture
{
protected:
    // Asked anew from the server on each call, so a test can compare the value before and after a
    // restart of the listeners.
    quint16 port() const { return m_server->currentlyListeningHostPort().port(); }

    // A client of the session with the key it has now, aimed at the server's port.
    UdpTestClient* udpClientOf(UserSession* session)
    {
        // The key may still be empty right after the session is created, so this waits for it. The
        // client is built with the key of this moment; after a rotation the test has to hand it
        // the new one with setUdpCryptKey().
        EXPECT_TRUE(waitFor([session] { return !session->udpCryptKey().isEmpty(); }));
        m_udpClients.push_back(std::make_unique<UdpTestClient>(session->userSessionId(), session->udpCryptKey()));
        m_udpClients.back()->setRelay(QHostAddress(QHostAddress::LocalHost), port());
        return m_udpClients.back().get();
    }

    // The audio frames the client received before the answer to a ping of its own.
    static int framesHeard(UdpTestClient* client)
    {
        // The ping goes out after the frame under test, so its answer marks the point by which a
        // relayed frame should have come. That lets a count of 0 be checked without a fixed wait.
        // Entries without a message are passed over.
        QList<UdpTestClient::Received> heard;
        EXPECT_TRUE(client->pingAndCollect(&heard));
        int frames = 0;
        for (const UdpTestClient::Received& received : heard)
            frames += received.message && received.message->type() == NetworkMessageType::AudioFrameEvent;
        return frames;
    }

    // Owns the clients for the length of a test. The vector holds pointers, so those returned by
    // udpClientOf() stay valid when it grows.
    std::vector<std::unique_ptr<UdpTestClient>> m_udpClients;
};

TEST_F(UdpRelayServerTest, SessionKeyFromTheTlsConnectionSealsPingsOnTheTcpPortAndRotates)
{
    LogCapture log;
    startServer();
    // The number in the log line comes from the TCP listener, so finding it shows that UDP was
    // bound to the same port.
    ASSERT_TRUE(waitFor([&] {
        return log.contains(QStringLiteral("Successfully bound to 127.0.0.1:%1. Waiting for incoming datagrams.").arg(port()));
    }));
    UserSession* session = createSession(1, ClientType::Android);
    UdpTestClient* udp = udpClientOf(session);
    ASSERT_TRUE(udp->pingUntilAnswered());

    // The rotated key reaches the client over TLS; datagrams under the previous one are dropped.
    const Client tls = bind(session);
    // Taken before the rotation, both to prove that the key changed and to send under the old one
    // afterwards.
    const QByteArray previousKey = udp->udpCryptKey();
    session->regenerateUdpCryptKey();
    const auto event = tls.client->waitFor<UdpCryptKeyChangedEvent>();
    ASSERT_TRUE(event);
    ASSERT_EQ(event->udpCryptKey(), session->udpCryptKey());
    ASSERT_NE(event->udpCryptKey(), previousKey);
    udp->setUdpCryptKey(event->udpCryptKey());
    ASSERT_TRUE(udp->pingUntilAnswered());
    // The ping under the new key was just answered, so silence now is due to the old key and not
    // to a dead relay. The wait is cut to 300 because no answer is expected.
    udp->setUdpCryptKey(previousKey);
    QList<UdpTestClient::Received> before;
    EXPECT_FALSE(udp->pingAndCollect(&before, 300));

    // Its end reaches the relay too.
    udp->setUdpCryptKey(session->udpCryptKey());
    // The client was given the current key before the session goes, so the ping fails on the
    // session lookup and not on the key. Clearing the log afterwards keeps earlier lines from
    // satisfying the checks below.
    delete session;
    log.clear();
    udp->send(UdpPingRequest(1));
    EXPECT_TRUE(waitFor([&] {
        return log.contains(QtWarningMsg, QStringLiteral("UdpConnection not found by userSessionIdHash"));
    }));
    EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty());
}

TEST_F(UdpRelayServerTest, VoiceFollowsSummariesEchoFlagsAndMemberships)
{
    startServer();
    // The room's first members come with the room itself, without relation events of their own.
    engine()->roomEngine()->createRoom(
        engine_test::testRoom(kRoom),
        UserToRoomRelationSet({engine_test::testRelation(1, kRoom), engine_test::testRelation(2, kRoom)}));
    UserSession* speakerSession = createSession(1, ClientType::Android);
    UserSession* listenerSession = createSession(2, ClientType::Android);
    UserSession* newcomerSession = createSession(3, ClientType::Android);
    // The three summaries differ on purpose: all have the room in their first set, but only the
    // speaker has it in the second. Emptying the newcomer's first set later in the test is what
    // stops it from hearing.
    speakerSession->setUserIntercomSummary(UserIntercomSummary(1, {kRoom}, {kRoom}, {}, {}));
    listenerSession->setUserIntercomSummary(UserIntercomSummary(2, {kRoom}, {}, {}, {}));
    newcomerSession->setUserIntercomSummary(UserIntercomSummary(3, {kRoom}, {}, {}, {}));
    UdpTestClient* speaker = udpClientOf(speakerSession);
    UdpTestClient* listener = udpClientOf(listenerSession);
    UdpTestClient* newcomer = udpClientOf(newcomerSession);
    for (UdpTestClient* client : {speaker, listener, newcomer})
        ASSERT_TRUE(client->pingUntilAnswered());
    const TransmitAudioFrameCommand frame(OldCalyteAudioFrame(QByteArray("voice"), 1, 1));

    speaker->send(frame);
    // The listener is a member and gets the frame. The speaker has no echo yet, and the newcomer's
    // summary names the room but user 3 is no member of it, so both count 0.
    EXPECT_EQ(framesHeard(listener), 1);
    EXPECT_EQ(framesHeard(speaker), 0);
    EXPECT_EQ(framesHeard(newcomer), 0);

    // Echo on, and a member more: the relay hears of both before the speaker's next ping.
    speakerSession->setUserSessionDiagnosticSettings(UserSessionDiagnosticSettings(true, false, false));
    // The newcomer's summary already names the room, so this membership is all that it lacks to
    // hear the next frame.
    engine()->userToRoomRelationEngine()->createUserToRoomRelation(engine_test::testRelation(3, kRoom));
    ASSERT_TRUE(speaker->pingUntilAnswered());
    speaker->send(frame);
    EXPECT_EQ(framesHeard(speaker), 1);
    EXPECT_EQ(framesHeard(listener), 1);
    EXPECT_EQ(framesHeard(newcomer), 1);

    // The listener leaves the room, the newcomer stops listening.
    engine()->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(2, kRoom);
    // Each of the two now has one half of what is needed: the listener still has the room in its
    // summary but no membership, the newcomer is a member without the room in its summary. Neither
    // may hear the frame, while the speaker's echo stays on.
    newcomerSession->setUserIntercomSummary(UserIntercomSummary(3, {}, {}, {}, {}));
    ASSERT_TRUE(speaker->pingUntilAnswered());
    speaker->send(frame);
    EXPECT_EQ(framesHeard(speaker), 1);
    EXPECT_EQ(framesHeard(listener), 0);
    EXPECT_EQ(framesHeard(newcomer), 0);
}

TEST_F(UdpRelayServerTest, UdpSocketKeepsTheTcpPortAcrossCertificateChanges)
{
    LogCapture log;
    startServer();
    // Before the first poll: a poll already scheduled keeps its time, and it re-arms with the
    // interval in force then (an hour by default).
    m_server->sslCertificateManager()->watcher()->setCheckIntervalInMillis(100);
    const quint16 tcpPort = port();
    UdpTestClient* udp = udpClientOf(createSession(1, ClientType::Android));
    ASSERT_TRUE(udp->pingUntilAnswered());

    // New certificate files: each of the two changes restarts the listeners.
    int restarts = 0;
    QObject::connect(m_server->sslCertificateManager(), &SslCertificateManager::changed, [&] { ++restarts; });
    // The bounds are offsets in seconds, from one day back to 365 days ahead, so the new
    // certificate is valid now.
    const SslCertificateChain chain = test_support::TestCertificates::localhostValidBetween(-86400, 365 * 86400);
    ASSERT_TRUE(FileUtil::writeAll(directory() + QStringLiteral("/server.crt"), chain.leafCertificate().toPem()));
    ASSERT_TRUE(FileUtil::writeAll(directory() + QStringLiteral("/server.key"), chain.privateKey().toPem()));
    ASSERT_TRUE(waitFor([&] { return restarts >= 2; }, 10000));
    ASSERT_EQ(port(), tcpPort);
    const QString bound = QStringLiteral("Successfully bound to 127.0.0.1:%1. Waiting for incoming datagrams.").arg(tcpPort);
    // One bind comes from startServer() and one more from each restart, so two restarts need three
    // lines. The counter is read again on each try, and only binds to the original port match the
    // text.
    ASSERT_TRUE(waitFor([&] { return log.messages().count(bound) == 1 + restarts; }));
    // The same client with its old key and port must still be served after the sockets were
    // replaced.
    EXPECT_TRUE(udp->pingUntilAnswered());
}

TEST_F(UdpRelayServerTest, UdpPortTakenWithoutAddressSharingAsksForStatus1)
{
    const SslCertificateChain chain = test_support::TestCertificates::localhost();
    const QString certificatePath = directory() + QStringLiteral("/udp.crt");
    const QString keyPath = directory() + QStringLiteral("/udp.key");
    ASSERT_TRUE(FileUtil::writeAll(certificatePath, chain.leafCertificate().toPem()));
    ASSERT_TRUE(FileUtil::writeAll(keyPath, chain.privateKey().toPem()));
    // The TCP port of the same number is held until the server takes it, so that no outgoing
    // connection of another process gets it as its local port in between.
    QUdpSocket occupant;
    {
        QTcpServer tcpHolder;
        // Looks for a number that is free for both protocols. TCP picks a port, and if UDP cannot
        // bind to the same one, the TCP side is closed and another port is tried, up to 50 times.
        // On success the TCP socket stays open until the block ends, which frees the number for
        // the server.
        for (int attempt = 0; attempt < 50 && occupant.state() != QAbstractSocket::BoundState; ++attempt) {
            ASSERT_TRUE(tcpHolder.listen(QHostAddress(QHostAddress::LocalHost), 0));
            if (!occupant.bind(QHostAddress(QHostAddress::LocalHost), tcpHolder.serverPort(),
                               QAbstractSocket::DontShareAddress))
                tcpHolder.close();
        }
        ASSERT_EQ(occupant.state(), QAbstractSocket::BoundState);
    }
    m_server = std::make_unique<CalyteServer>(
        CalyteServerConfig(HostPort(QStringLiteral("127.0.0.1"), occupant.localPort()),
                           SslArgs(certificatePath, keyPath, QString()), false,
                           directory() + QStringLiteral("/attachments"), 1800, 604800, m_intervals),
        engine(), nullptr);
    // The spy and the log capture are in place before the listeners start, so an early failure is
    // recorded too.
    QSignalSpy exitRequests(m_server.get(), &CalyteServer::exitRequested);
    LogCapture log;
    m_server->restartTcpUdpListeners();
    // The TCP listener comes up although the UDP port is taken; the UDP failure is reported
    // separately through the signal.
    ASSERT_FALSE(m_server->currentlyListeningHostPort().isNull());
    ASSERT_TRUE(waitFor([&] { return !exitRequests.isEmpty(); }));
    EXPECT_EQ(exitRequests.at(0).at(0).toInt(), 1);
    EXPECT_TRUE(log.contains(QtCriticalMsg,
                             QStringLiteral("Failed to bind UDP socket to: \"127.0.0.1:%1\"").arg(occupant.localPort())));
}

TEST_F(UdpRelayServerTest, RelayThreadEndsWithTheServer)
{
    startServer();
    auto* thread = m_server->findChild<QThread*>(QStringLiteral("udp_datagram_processor_impl::UdpDatagramProcessorThread"));
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(thread->isRunning());
    bool finished = false;
    // With a direct connection the lambda runs in the thread that emits the signal, so it needs no
    // event loop in the test. A queued call could not be delivered before the check that follows
    // the reset.
    QObject::connect(thread, &QThread::finished, thread, [&] { finished = true; }, Qt::DirectConnection);
    // The thread is a child of the server and may not be used after this. The flag must already be
    // set when the reset returns, which means that destroying the server waits for the thread.
    m_server.reset();
    EXPECT_TRUE(finished);
}

}  // namespace
