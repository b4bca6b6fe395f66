/*
 * Starts a relay on a loopback port for each test and gives the tests sessions whose client side
 * and relay side share an id and a key. Session calls only reach the relay's queue, so the tests
 * confirm their effect through a log line or an answered ping.
 */
#include "RelayFixture.h"

#include "AesCrypt.h"
#include "TestUtil.h"

using test_support::UdpTestClient;

void RelayFixture::SetUp()
{
    m_log.clear();
    // Held until the relay has logged its bind, so that the port number cannot be given to another
    // socket in between.
    test_support::SharedUdpPort held;
    m_port = held.port();
    ASSERT_NE(m_port, 0);
    m_processor = std::make_unique<UdpDatagramProcessor>(nullptr);
    m_processor->restartUdpListener(HostPort(QStringLiteral("127.0.0.1"), m_port));
    ASSERT_TRUE(test_support::waitFor([this] { return m_log.contains(QStringLiteral("Successfully bound to")); }));
    held.release();
}

void RelayFixture::TearDown()
{
    m_processor.reset();
    m_clients.clear();
}

UdpTestClient* RelayFixture::newSession(qint64 userId, bool withKey)
{
    // Owned through unique_ptr, so the returned pointer stays valid when the vector grows.
    m_clients.push_back(std::make_unique<UdpTestClient>());
    UdpTestClient* client = m_clients.back().get();
    client->setRelay(QHostAddress(QHostAddress::LocalHost), m_port);
    client->setUdpCryptKey(AesCrypt::generateCryptKey());
    // The session must come before its key, as a key for an unknown id is ignored. The client has
    // its key even when withKey is false, so a test can hand it over later.
    m_processor->onUserSessionCreated(userId, client->userSessionId(), client->userSessionIdHash());
    if (withKey)
        m_processor->onUserSessionUdpCryptKeyChanged(client->userSessionId(), client->udpCryptKey());
    return client;
}

void RelayFixture::setSummary(UdpTestClient* client, qint64 userId, const FlatSet<qint64>& receiveAudioFrom,
                              const FlatSet<qint64>& streamAudioTo)
{
    m_processor->onUserSessionUserIntercomSummaryChanged(
        client->userSessionId(), UserIntercomSummary(userId, receiveAudioFrom, streamAudioTo, {}, {}));
}

UserToRoomRelationSet RelayFixture::memberships(const QList<QPair<qint64, qint64>>& userAndRoomIds)
{
    UserToRoomRelationSet set;
    for (const auto& [userId, roomId] : userAndRoomIds)
        set.insert(UserToRoomRelation(userId, roomId, UserToRoomRelationProperties()));
    return set;
}
