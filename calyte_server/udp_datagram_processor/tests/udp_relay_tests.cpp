/*
 * Checks the relay from outside, through real loopback sockets and its log. Tests that expect an
 * answer first ping until one comes, which shows that the session and key have reached the relay's
 * thread. Tests that expect silence follow the suspect datagram with something observable, such as
 * a ping or a log line, so that they need not wait out a timeout to show that nothing was sent.
 */
#include "AesCrypt.h"
#include "ArgList.h"
#include "AudioFrameEvent.h"
#include "RelayFixture.h"
#include "TestUtil.h"
#include "TransmitAudioFrameCommand.h"
#include "UdpPingRequest.h"

#include <QNetworkDatagram>
#include <QSignalSpy>

using namespace client_server_protocol;
using test_support::UdpTestClient;
using test_support::waitFor;

namespace {

constexpr qint64 kRoom = 10;

// The pointer and the type are tested before the cast, so a datagram without a decoded message, or
// with a message of another type, gives false.
bool isPingResponse(const UdpTestClient::Received& received, int requestId)
{
    return received.message && received.message->type() == NetworkMessageType::UdpPingResponse
           && static_cast<const UdpPingResponse&>(*received.message).requestId() == requestId;
}

using UdpRelayTest = RelayFixture;

TEST_F(UdpRelayTest, PingIsAnsweredSealedForTheSessionUncompressedFromTheRelayPort)
{
    UdpTestClient* client = newSession(1);
    // Session and key are still queued to the relay's thread at this point, and datagrams that
    // overtake them are dropped. Once one ping has been answered, a single send is enough.
    ASSERT_TRUE(client->pingUntilAnswered());

    client->send(UdpPingRequest(77));
    UdpTestClient::Received reply;
    ASSERT_TRUE(client->waitForDatagram(&reply));
    ASSERT_TRUE(reply.isOpened);
    EXPECT_TRUE(isPingResponse(reply, 77));
    EXPECT_FALSE(static_cast<const UdpPingResponse&>(*reply.message).error().hasError());
    EXPECT_EQ(reply.userSessionId, client->userSessionId());
    // Encoding the decoded message again without compression must give the very bytes received; a
    // compressed reply would differ.
    EXPECT_EQ(reply.serializedMessage, reply.message->toByteArray(false));
    EXPECT_EQ(reply.senderPort, m_port);
    // The tolerant comparison also accepts an IPv4 loopback address reported in its IPv6-mapped
    // form.
    EXPECT_TRUE(reply.senderAddress.isEqual(QHostAddress(QHostAddress::LocalHost), QHostAddress::TolerantConversion));
}

// The address moves only with authenticated datagrams: what another session's frame causes
// shows where the relay believes the client is.
TEST_F(UdpRelayTest, ClientAddressFollowsAuthenticatedDatagramsOnly)
{
    m_processor->onUserToRoomRelationsChanged(memberships({{1, kRoom}, {2, kRoom}}));
    UdpTestClient* speaker = newSession(1);
    UdpTestClient* listener = newSession(2);
    // The speaker only streams and the listener only receives, so a frame has exactly one
    // destination and its arrival shows which address the relay holds for the listener.
    setSummary(speaker, 1, {}, {kRoom});
    setSummary(listener, 2, {kRoom}, {});
    ASSERT_TRUE(speaker->pingUntilAnswered());
    ASSERT_TRUE(listener->pingUntilAnswered());

    // The listener's hash from another socket: under a wrong key, and with the right key around
    // another session id.
    UdpTestClient impostor(listener->userSessionId(), AesCrypt::generateCryptKey());
    impostor.setRelay(QHostAddress(QHostAddress::LocalHost), m_port);
    impostor.send(UdpPingRequest(5));
    // Hash and key are right here, so decryption succeeds and only the comparison of the inner
    // session id can refuse the datagram.
    impostor.sendRaw(UdpTestClient::seal(listener->userSessionIdHash(), QByteArray(32, 'x'), listener->udpCryptKey(),
                                         UdpPingRequest(6).toByteArray(false)));

    const OldCalyteAudioFrame frame(QByteArray("voice"), 1, 1000);
    speaker->send(TransmitAudioFrameCommand(frame));
    QList<UdpTestClient::Received> heard;
    // The frame was sent before this ping, so its relayed copy comes ahead of the answer and is
    // among the collected datagrams.
    ASSERT_TRUE(listener->pingAndCollect(&heard));
    ASSERT_EQ(heard.size(), 1);
    EXPECT_EQ(heard[0].message->type(), NetworkMessageType::AudioFrameEvent);
    UdpTestClient::Received atImpostor;
    // No waiting is needed: the listener already has the frame, so a copy sent to the impostor's
    // address would have arrived too.
    EXPECT_FALSE(impostor.waitForDatagram(&atImpostor, 0));

    // A new port: the next authenticated datagram moves the address, and frames follow it.
    const quint16 oldPort = listener->localPort();
    ASSERT_TRUE(listener->rebind());
    // With the same port again, the rest of the test would pass without the address having moved.
    ASSERT_NE(listener->localPort(), oldPort);
    listener->send(UdpPingRequest(8));
    UdpTestClient::Received reply;
    // The relay stores the new address before it answers, so already this reply reaches the new
    // port.
    ASSERT_TRUE(listener->waitForDatagram(&reply));
    EXPECT_TRUE(isPingResponse(reply, 8));
    speaker->send(TransmitAudioFrameCommand(frame));
    heard.clear();
    ASSERT_TRUE(listener->pingAndCollect(&heard));
    EXPECT_EQ(heard.size(), 1);
}

TEST_F(UdpRelayTest, DatagramsBeforeTheFirstKeyAreDroppedThenAnswered)
{
    UdpTestClient* client = newSession(1, false);
    client->send(UdpPingRequest(1));
    // This line shows that the relay has read the ping and failed to open it, which makes the
    // check without a wait below conclusive.
    ASSERT_TRUE(waitFor([this] { return m_log.contains(QtCriticalMsg, QStringLiteral("Invalid crypt key size.")); }));
    UdpTestClient::Received reply;
    EXPECT_FALSE(client->waitForDatagram(&reply, 0));

    m_processor->onUserSessionUdpCryptKeyChanged(client->userSessionId(), client->udpCryptKey());
    EXPECT_TRUE(client->pingUntilAnswered());

    // A rotated key: datagrams under the previous one are dropped.
    const QByteArray previousKey = client->udpCryptKey();
    // The new key goes to the relay alone while the client keeps sealing with the old one. The
    // change is queued, so the first ping may still be answered; the loop goes on until one gets
    // no answer within 100 ms.
    m_processor->onUserSessionUdpCryptKeyChanged(client->userSessionId(), AesCrypt::generateCryptKey());
    ASSERT_TRUE(waitFor([&] {
        QList<UdpTestClient::Received> before;
        return !client->pingAndCollect(&before, 100);
    }));
}

// The payloads break different checks of processDatagram(), from the outer list to the message
// itself. The session is live and keyed throughout, so each refusal comes from the payload and not
// from a lack of state.
TEST_F(UdpRelayTest, MalformedDatagramsAreDroppedAndExtraElementsIgnored)
{
    UdpTestClient* client = newSession(1);
    ASSERT_TRUE(client->pingUntilAnswered());
    const QByteArray ping = UdpPingRequest(3).toByteArray(false);
    const QByteArray id = client->userSessionId();
    const QByteArray hash = client->userSessionIdHash();
    const QByteArray key = client->udpCryptKey();
    ArgList hashOnly;
    hashOnly.appendByteArray(hash);
    ArgList hashAndNumber;
    hashAndNumber.appendByteArray(hash);
    // The second element exists but is a number, so reading it as bytes fails before any
    // decryption.
    hashAndNumber.appendInt32(3);
    AesCrypt aesCrypt;
    struct Case
    {
        const char* name;
        QByteArray payload;
    };
    const QList<Case> dropped = {
        {"no value list", QByteArray("garbage")},
        {"hash only", hashOnly.data()},
        {"sealed part not bytes", hashAndNumber.data()},
        {"sealed part shorter than its IV", UdpTestClient::seal(hash, id, key, ping).left(30)},
        {"inner list of bytes that are no list", [&] {
             ArgList outer;
             outer.appendByteArray(hash);
             // Sealed with the session's own key, so it opens correctly and the refusal comes from
             // parsing the content.
             outer.appendByteArray(aesCrypt.encrypt(QByteArray("not a list"), key));
             return outer.data();
         }()},
        {"other session id", UdpTestClient::seal(hash, QByteArray(32, 'y'), key, ping)},
        {"message bytes that do not decode", UdpTestClient::seal(hash, id, key, QByteArray("\x01", 1))},
    };
    for (const Case& c : dropped) {
        SCOPED_TRACE(c.name);
        client->sendRaw(c.payload);
        QList<UdpTestClient::Received> before;
        // The ping is answered with nothing ahead of it, which shows both that the payload drew no
        // reply and that the session still works after it.
        ASSERT_TRUE(client->pingAndCollect(&before));
        EXPECT_TRUE(before.isEmpty());
    }
    // A payload whose hash can be read finds its session, and one that is no list fails before the
    // lookup, so none of them may log a miss.
    EXPECT_FALSE(m_log.contains(QStringLiteral("UdpConnection not found")));

    // Only elements 0 and 1 of either list are read, so longer lists still work.
    client->sendRaw(UdpTestClient::seal(hash, id, key, ping, {QByteArray("outer extra")}, {QByteArray("inner extra")}));
    UdpTestClient::Received reply;
    ASSERT_TRUE(client->waitForDatagram(&reply));
    EXPECT_TRUE(isPingResponse(reply, 3));

    UdpTestClient stranger;
    // Holding another session's valid key does not help: the lookup by hash fails before any key
    // is tried.
    stranger.setUdpCryptKey(key);
    stranger.setRelay(QHostAddress(QHostAddress::LocalHost), m_port);
    stranger.send(UdpPingRequest(4));
    ASSERT_TRUE(waitFor([this] {
        return m_log.contains(QtWarningMsg, QStringLiteral("UdpConnection not found by userSessionIdHash"));
    }));
}

TEST_F(UdpRelayTest, SessionCallsRunInOrderAndRefusalsAreLogged)
{
    // Created, keyed, destroyed and created again, all queued at once: the calls run in order.
    UdpTestClient* client = newSession(1);
    // A second session with the same id is refused and the first one stays as it was. Had it been
    // replaced, the key given in newSession() would be lost and the ping below would go
    // unanswered.
    m_processor->onUserSessionCreated(1, client->userSessionId(), client->userSessionIdHash());
    m_processor->onUserSessionIsAboutToBeDestroyed(QByteArray(32, 'n'));
    ASSERT_TRUE(client->pingUntilAnswered());
    // Comparing the whole list fixes the order of the two refusals and rules out any further
    // critical line.
    EXPECT_EQ(m_log.messages(QtCriticalMsg),
              QStringList({QStringLiteral("This UdpConnectionPool contains UdpConnection with given userSessionId"),
                           QStringLiteral("UdpConnection not found by userSessionId")}));

    m_processor->onUserSessionIsAboutToBeDestroyed(client->userSessionId());
    // Queued behind the removal, so it finds no session; the last check expects no critical line
    // from it.
    m_processor->onUserSessionUdpCryptKeyChanged(client->userSessionId(), AesCrypt::generateCryptKey());
    m_log.clear();
    // A ping read in the same pass as a late one from above may still find the session: ping again.
    ASSERT_TRUE(waitFor([&] {
        client->send(UdpPingRequest(9));
        return waitFor([this] { return m_log.contains(QStringLiteral("UdpConnection not found by userSessionIdHash")); }, 100);
    }));
    EXPECT_EQ(m_log.messages(QtCriticalMsg), QStringList());
}

TEST_F(UdpRelayTest, RebindKeepsSessionsAndAPortTakenWithoutSharingAsksForStatus1)
{
    UdpTestClient* client = newSession(1);
    ASSERT_TRUE(client->pingUntilAnswered());

    QUdpSocket occupant;
    // Bound without sharing, so the relay's bind fails although it asks to share the address.
    ASSERT_TRUE(occupant.bind(QHostAddress(QHostAddress::LocalHost), 0, QAbstractSocket::DontShareAddress));
    // Connected before the failing call, since a signal emitted earlier would not be recorded.
    QSignalSpy exitRequests(m_processor.get(), &UdpDatagramProcessor::exitRequested);
    m_processor->restartUdpListener(HostPort(QStringLiteral("127.0.0.1"), occupant.localPort()));
    ASSERT_TRUE(waitFor([&] { return exitRequests.size() == 1; }));
    EXPECT_EQ(exitRequests.at(0).at(0).toInt(), 1);
    // The failure line streams the QString with QDebug's quotes, hence the escaped ones here; the
    // success line is written with noquote().
    EXPECT_TRUE(m_log.contains(QtCriticalMsg, QStringLiteral("Failed to bind UDP socket to: \"127.0.0.1:%1\"")
                                                  .arg(occupant.localPort())));

    test_support::SharedUdpPort held;
    const quint16 newPort = held.port();
    m_processor->restartUdpListener(HostPort(QStringLiteral("127.0.0.1"), newPort));
    ASSERT_TRUE(waitFor([&] { return m_log.contains(QStringLiteral("Successfully bound to 127.0.0.1:%1").arg(newPort)); }));
    held.release();
    client->setRelay(QHostAddress(QHostAddress::LocalHost), newPort);
    // Neither session nor key was sent again, so an answer on the new port shows that both
    // outlived the failed bind and the successful one.
    EXPECT_TRUE(client->pingUntilAnswered());
    EXPECT_EQ(exitRequests.size(), 1);
}

// Bound to every address of a family, the relay answers from the one the ping was sent to.
TEST_F(UdpRelayTest, ReplyLeavesFromTheLocalAddressThePingArrivedAt)
{
    const QList<QPair<QString, QHostAddress>> cases = {
        {QStringLiteral("0.0.0.0"), QHostAddress(QHostAddress::LocalHost)},
        {QStringLiteral("::"), QHostAddress(QHostAddress::LocalHostIPv6)},
    };
    for (const auto& [bindHost, address] : cases) {
        SCOPED_TRACE(bindHost.toStdString());
        test_support::SharedUdpPort held(address);
        const quint16 port = held.port();
        m_processor->restartUdpListener(HostPort(bindHost, port));
        const QString bound = QStringLiteral("Successfully bound to %1").arg(HostPort(bindHost, port).toHostPortString());
        ASSERT_TRUE(waitFor([&] { return m_log.contains(bound); }));
        held.release();
        // A new client for each address, because its socket has to belong to the family under
        // test.
        m_clients.push_back(std::make_unique<UdpTestClient>(address));
        UdpTestClient* client = m_clients.back().get();
        client->setUdpCryptKey(AesCrypt::generateCryptKey());
        client->setRelay(address, port);
        m_processor->onUserSessionCreated(1, client->userSessionId(), client->userSessionIdHash());
        m_processor->onUserSessionUdpCryptKeyChanged(client->userSessionId(), client->udpCryptKey());
        ASSERT_TRUE(client->pingUntilAnswered());
        client->send(UdpPingRequest(2));
        UdpTestClient::Received reply;
        ASSERT_TRUE(client->waitForDatagram(&reply));
        EXPECT_TRUE(isPingResponse(reply, 2));
        // The relay is bound to a wildcard, so this address can only come from the sender set on
        // the outgoing datagram or from the system's own choice; the test requires the one the
        // ping went to.
        EXPECT_EQ(reply.senderAddress, address);
        EXPECT_EQ(reply.senderPort, port);
    }
}

}  // namespace

TEST_F(UdpRelayTest, AFloodOfDatagramsOfUnknownSessionsWritesTwentyLinesAMinute)
{
    UdpTestClient* client = newSession(1);
    ASSERT_TRUE(client->pingUntilAnswered());
    m_log.clear();

    UdpTestClient stranger;
    stranger.setUdpCryptKey(AesCrypt::generateCryptKey());
    stranger.setRelay(QHostAddress(QHostAddress::LocalHost), m_port);
    for (int i = 0; i < 10000; ++i)
        stranger.send(UdpPingRequest(i));
    // The relay takes the datagrams in order: once this ping is answered, the flood has been read.
    ASSERT_TRUE(client->pingUntilAnswered());
    // The exact number checks both sides: more lines would mean no limit, fewer would mean that
    // the flood did not get through to it.
    EXPECT_EQ(m_log.messages(QtWarningMsg).count(QStringLiteral("UdpConnection not found by userSessionIdHash")), 20);
}

// The hash of a live session travels in the clear: anyone may send it with a sealed part that
// cannot be opened, and the cipher's lines stay bounded.
TEST_F(UdpRelayTest, AFloodOfUnopenableDatagramsWithALiveHashWritesTwentyLinesOfEachKind)
{
    UdpTestClient* client = newSession(1);
    UdpTestClient* keyless = newSession(2, false);
    ASSERT_TRUE(client->pingUntilAnswered());
    m_log.clear();

    const auto datagram = [](const QByteArray& hash, const QByteArray& sealed) {
        ArgList outer;
        outer.appendByteArray(hash);
        outer.appendByteArray(sealed);
        return outer.data();
    };
    const QByteArray ping = UdpPingRequest(5).toByteArray(false);
    // Fifteen bytes is one short of an AES block, so there is not even a full IV to read.
    const QByteArray shortSealed = datagram(client->userSessionIdHash(), QByteArray(15, 's'));
    // The relay has no key for this session, so it fails on the key size whatever the datagram was
    // sealed with.
    const QByteArray beforeTheKey =
        UdpTestClient::seal(keyless->userSessionIdHash(), keyless->userSessionId(), AesCrypt::generateCryptKey(), ping);
    // Opened under the wrong key: the relay drops it without a line.
    const QByteArray underAnotherKey =
        UdpTestClient::seal(client->userSessionIdHash(), client->userSessionId(), AesCrypt::generateCryptKey(), ping);
    // A separate socket sends the flood. None of it authenticates, so the client's address stays
    // put and its pings are still answered to it.
    UdpTestClient sender;
    sender.setRelay(QHostAddress(QHostAddress::LocalHost), m_port);
    for (int i = 0; i < 10000; ++i) {
        // Of every four datagrams two are too short, one is for the keyless session and one is
        // under another key: 5000, 2500 and 2500 in all, each far above the limit of 20.
        sender.sendRaw(i % 4 == 3 ? underAnotherKey : i % 4 == 2 ? beforeTheKey : shortSealed);
        // Now and then the relay may catch up, so that the socket's buffer does not drop the rest.
        if (i % 500 == 499) {
            ASSERT_TRUE(client->pingUntilAnswered());
        }
    }
    ASSERT_TRUE(client->pingUntilAnswered());
    const QStringList lines = m_log.messages();
    EXPECT_EQ(lines.count(QStringLiteral("Insufficient input data")), 20);
    EXPECT_EQ(lines.count(QStringLiteral("Invalid crypt key size.")), 20);
    // The two bounded kinds make 40 lines, which leaves room for five others. A line for each
    // datagram under another key would add up to 2500 and fail here.
    EXPECT_LE(lines.size(), 45) << lines.mid(0, 50).join('\n').toStdString();
}
