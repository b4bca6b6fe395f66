/*
 * Sends bulk user imports from the administrator's client to a running server and checks the
 * outcome in the engines, the log and the traffic of other connections. The first test mixes good
 * and bad elements in one request, so it shows that a bad element is skipped and logged while the
 * rest is imported. The second imports many users and records the thread of each password hash
 * through a test hook. Message counts are taken between two pings, because a ping's answer marks
 * the point up to which earlier messages have arrived.
 */
#include "UserRequestsFixture.h"

#include "DirectoryServerPasswordHashTask.h"
#include "LogCapture.h"
#include "LoginResponseStatus.h"
#include "NetworkMessageClasses.h"
#include "Room.h"
#include "RoomDao.h"
#include "Storage.h"
#include "TestUtil.h"
#include "UserEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QMutex>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using test_support::LogCapture;

namespace {

UserToImport userToImport(const QString& userName, const QString& password = QStringLiteral("Imported-1"),
                          const FlatSet<qint64>& roomIdsToJoin = {}, const FlatSet<qint64>& roomIdsToModerate = {})
{
    return UserToImport(userName, password, UserStatus::Active, false, UserProperties(), roomIdsToJoin,
                        roomIdsToModerate);
}

class ImportUsersTest : public UserRequestsFixture
{
protected:
    QSharedPointer<ImportUsersResponse> import(const QList<UserToImport>& usersToImport)
    {
        return ask<ImportUsersResponse>(m_admin.client, ImportUsersRequest(Request::nextRequestId(), usersToImport));
    }
    // Looks the user up by the exact name first, so callers pass the stored lower-case form. When
    // a relation is missing, the moderator flag is still written from the null relation, so only
    // the return value tells membership.
    bool isMember(const QString& userName, qint64 roomId, bool* isModerator = nullptr)
    {
        const User user = engine()->userEngine()->findUserByUserName(userName);
        const UserToRoomRelation relation =
            engine()->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(user.userId(), roomId);
        if (isModerator != nullptr)
            *isModerator = relation.properties().isModerator();
        return !relation.isNull();
    }
    // The messages a client received since the index, but the answers to its own requests.
    static QList<NetworkMessageType> unaskedSince(const Client& client, qsizetype index)
    {
        QList<NetworkMessageType> types;
        for (qsizetype i = index; i < client.client->messages().size(); ++i) {
            const auto& message = client.client->messages().at(i);
            if (!message->isResponse())
                types.append(message->type());
        }
        return types;
    }
};

TEST_F(ImportUsersTest, NamesAreNormalisedBadElementsLoggedAndEarlierUsersToldOncePerConnection)
{
    startWithUsers();
    storage()->roomDao()->insertOrReplaceRoom(
        Room(12, RoomType::Private, QStringLiteral("private"), RoomProperties(), 10, 20));
    const Client memberAgain = connectClient(3);
    const QList<Client> clients = {m_admin, m_member, memberAgain, m_moderator, m_outsider};
    // What the sessions send on their own has arrived once a ping is answered.
    QList<qsizetype> before;
    for (const Client& client : clients) {
        ASSERT_NE(ask<TcpPingResponse>(client.client, TcpPingRequest(Request::nextRequestId(), 1000, 0)), nullptr);
        before.append(client.client->messages().size());
    }
    const LogCapture log;

    // Seven elements make four users. " Dana " is trimmed and lower-cased to dana, which turns
    // DANA into a duplicate; the blank and the null name are both rejected. Of the rooms, the
    // private 12 and the unknown 77 are left out while room 10 of the same elements is still
    // joined.
    const auto response = import({
        userToImport(QStringLiteral(" Dana "), QStringLiteral("  Dana-pass-1 ")),
        userToImport(QStringLiteral("DANA")),
        userToImport(QStringLiteral("   ")),
        userToImport(QString()),
        userToImport(QStringLiteral("privy"), QStringLiteral("Imported-1"), {10, 12}, {12}),
        userToImport(QStringLiteral("joiner"), QString(), {10, 77}),
        userToImport(QStringLiteral("chair"), QStringLiteral("Imported-1"), {10, 11}, {10}),
    });
    ASSERT_NE(response, nullptr);
    EXPECT_FALSE(response->error().hasError());

    const User dana = engine()->userEngine()->findUserByUserName(QStringLiteral("dana"));
    ASSERT_FALSE(dana.isNull());
    // The lookup is by exact stored name: it finds "dana" but not "DANA", which also proves that
    // the second element did not create a user of its own.
    EXPECT_TRUE(engine()->userEngine()->findUserByUserName(QStringLiteral("DANA")).isNull());
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("The user dana already exists. Ignored.")));
    EXPECT_EQ(log.messages(QtCriticalMsg).filter(QStringLiteral("The userName required")).size(), 2);
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("Public room expected")));
    EXPECT_TRUE(log.contains(QtCriticalMsg, QStringLiteral("No such Room: 77")));

    bool isModerator = true;
    EXPECT_TRUE(isMember(QStringLiteral("privy"), 10, &isModerator));
    EXPECT_FALSE(isModerator);
    EXPECT_FALSE(isMember(QStringLiteral("privy"), 12));
    EXPECT_TRUE(isMember(QStringLiteral("joiner"), 10, &isModerator));
    EXPECT_FALSE(isModerator);
    // A user without a password gets one nobody knows.
    EXPECT_FALSE(engine()->userEngine()->findUserByUserName(QStringLiteral("joiner")).passwordHash().isEmpty());
    EXPECT_TRUE(isMember(QStringLiteral("chair"), 10, &isModerator));
    EXPECT_TRUE(isModerator);
    EXPECT_TRUE(isMember(QStringLiteral("chair"), 11, &isModerator));
    EXPECT_FALSE(isModerator);

    // A later ping bounds what the import sent: one request to synchronise per earlier connection.
    for (qsizetype i = 0; i < clients.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(ask<TcpPingResponse>(clients.at(i).client, TcpPingRequest(Request::nextRequestId(), 1000, 0)), nullptr);
        // The exact list comparison fails on a missing event as well as on a second one: four
        // users were created, yet a connection gets one event, not four. The two connections of
        // user 3 are counted separately.
        EXPECT_EQ(unaskedSince(clients.at(i), before.at(i)), QList<NetworkMessageType>{NetworkMessageType::DataSyncRequiredEvent});
    }
    EXPECT_EQ(loginStatus(QStringLiteral("dana"), QStringLiteral("Dana-pass-1")), int(LoginResponseStatus::Success));
    EXPECT_TRUE(log.messages().filter(QStringLiteral("Dana-pass-1")).isEmpty());
}

TEST_F(ImportUsersTest, EveryHashOfALargeImportIsMadeOffTheMainThread)
{
    startWithUsers();
    QMutex mutex;
    QList<QThread*> threads;
    // The hook runs on whichever thread makes the hash, possibly several at once, hence the mutex.
    // It captures locals of this test by reference, so it must be removed before they go out of
    // scope.
    DirectoryServerPasswordHashTask::setBeforeHashHookForTests([&] {
        QMutexLocker locker(&mutex);
        threads.append(QThread::currentThread());
    });
    QList<UserToImport> usersToImport;
    for (int i = 0; i < 200; ++i)
        usersToImport.append(userToImport(QStringLiteral("imported%1").arg(i), QStringLiteral("Pass-%1").arg(i)));
    const auto response = ask<ImportUsersResponse>(
        m_admin.client, ImportUsersRequest(Request::nextRequestId(), usersToImport), 240000);
    // Tasks still in the pool could call the hook, so the pool is drained before the hook is
    // cleared. Both come before the first ASSERT, which would otherwise leave the test with the
    // hook still set.
    QThreadPool::globalInstance()->waitForDone(10000);
    DirectoryServerPasswordHashTask::setBeforeHashHookForTests(nullptr);
    ASSERT_NE(response, nullptr);
    // The 200 imported users come on top of the 5 that were there before, which gives 205.
    EXPECT_EQ(engine()->userEngine()->allUsers().size(), 205);
    QMutexLocker locker(&mutex);
    EXPECT_EQ(threads.size(), 200);
    EXPECT_FALSE(threads.contains(QThread::currentThread()));
    EXPECT_EQ(loginStatus(QStringLiteral("imported199"), QStringLiteral("Pass-199")), int(LoginResponseStatus::Success));
}

}  // namespace
