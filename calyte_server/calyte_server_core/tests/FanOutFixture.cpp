/*
 * Stores the users, room 10 and its memberships for fan-out tests and counts by type what each
 * client received. A sending case runs its action and then waits for the counts. These are totals
 * over all messages a client holds, so a later case of the same type must include those of the
 * earlier ones.
 */
#include "FanOutFixture.h"

#include "Storage.h"
#include "TestUtil.h"
#include "User.h"

#include <gtest/gtest.h>
#include "UserDao.h"

using client_server_protocol::NetworkMessageType;

void FanOutFixture::SetUp()
{
    SessionServerFixture::SetUp();
    m_intervals.dataSyncMergeMillis = 20;
    // Replaces the user 3 stored by the base set-up, so it must come after it.
    storage()->userDao()->insertOrReplaceUser(
        User(3, QStringLiteral("admin"), QStringLiteral("hash"), UserStatus::Active, true, UserProperties(), 10, 20));
    storeRooms({kRoomId});
    storeRelation(1, kRoomId);
    storeRelation(2, kRoomId);
}

test_support::RecordingPushNotificationSender* FanOutFixture::pushRecorder() const
{
    // Null if the server's sender is of another class.
    return qobject_cast<test_support::RecordingPushNotificationSender*>(m_server->pushNotificationSender());
}

int FanOutFixture::countOf(const Client& client, NetworkMessageType type)
{
    int count = 0;
    for (const auto& message : client.client->messages())
        count += message->type() == type ? 1 : 0;
    return count;
}

bool FanOutFixture::waitForCounts(const QList<Client>& clients, NetworkMessageType type, const QList<int>& counts)
{
    const auto reached = [&] {
        for (qsizetype i = 0; i < clients.size(); ++i) {
            if (countOf(clients[i], type) < counts[i])
                return false;
        }
        return true;
    };
    if (!test_support::waitFor(reached))
        return false;
    // An expected count of 0 is reached at once, so only this wait gives an unwanted message time
    // to arrive and fail the exact comparison.
    test_support::processEventsFor(100);
    for (qsizetype i = 0; i < clients.size(); ++i) {
        if (countOf(clients[i], type) != counts[i])
            return false;
    }
    return true;
}

void FanOutFixture::expectSendingCases(const QList<Client>& clients, const QList<SendingCase>& cases)
{
    for (const SendingCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.action();
        EXPECT_TRUE(waitForCounts(clients, c.type, c.counts));
    }
}
