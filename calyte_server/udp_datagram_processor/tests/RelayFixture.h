#pragma once

#include "HostPort.h"
#include "LogCapture.h"
#include "UdpDatagramProcessor.h"
#include "UdpTestClient.h"
#include "UserIntercomSummary.h"
#include "UserToRoomRelationSet.h"

#include <gtest/gtest.h>
#include <memory>

// A relay on its own thread bound to a free loopback port, fed directly, and the test clients of
// its sessions.
class RelayFixture : public ::testing::Test
{
public:
    static UserToRoomRelationSet memberships(const QList<QPair<qint64, qint64>>& userAndRoomIds);

protected:
    void SetUp() override;
    void TearDown() override;

    // A client with a fresh session id of the user, created in the relay and given its key
    // unless withKey is false.
    test_support::UdpTestClient* newSession(qint64 userId, bool withKey = true);
    void setSummary(test_support::UdpTestClient* client, qint64 userId, const FlatSet<qint64>& receiveAudioFrom,
                    const FlatSet<qint64>& streamAudioTo);

    test_support::LogCapture m_log;
    quint16 m_port = 0;
    std::unique_ptr<UdpDatagramProcessor> m_processor;
    std::vector<std::unique_ptr<test_support::UdpTestClient>> m_clients;
};
