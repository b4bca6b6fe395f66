/*
 * Exercises the user engine on an SQLite storage: creating, updating and finding users, refused
 * writes, and both the immediate and the deferred deletion of a user. Rows are mostly seeded
 * straight through the DAOs, which bypasses the engine and so leaves the event recorder empty.
 * Each test then calls the engine and compares what comes back with the recorded events, the
 * captured log or the stored rows. The deletion tests share one seeded scene in which user 1 owns
 * something of each kind, so that the order of the cascade and its undoing can be checked against
 * known ids.
 */
#include "DaoImplNeeds.h"
#include "DataLayerException.h"
#include "EngineError.h"
#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "RoomDeletedEngineEvent.h"
#include "SQLiteDatabase.h"
#include "StorageImpl.h"
#include "StoredRows.h"
#include "TestUtil.h"
#include "UserDeletedEngineEvent.h"
#include "UserUpdatedEngineEvent.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <gtest/gtest.h>
#include <sqlite3.h>

using engine_test::EngineTest;
using engine_test::testUser;
using stored_rows::quoted;
using test_support::LogCapture;

namespace {

// Copies all fields but the status, the modification time included, so an update made with the
// result differs from the given user in status alone.
User withStatus(const User& user, UserStatus::Value status)
{
    return User(user.userId(), user.userName(), user.passwordHash(), status, user.isAdmin(), user.properties(),
                user.createdUtcMillis(), user.lastModifiedUtcMillis());
}

// Builds on testUser, so id 7 still gets the name "user7" and an Active status. An empty list
// gives a user without any address.
User withEmailAddresses(qint64 userId, const QList<QString>& addresses, bool isAdmin = false)
{
    const User user = testUser(userId);
    UserProperties properties;
    properties.setEmailAddresses(addresses);
    return User(userId, user.userName(), user.passwordHash(), user.status(), isAdmin, properties,
                user.createdUtcMillis(), user.lastModifiedUtcMillis());
}

class UserEngineTest : public EngineTest
{
protected:
    UserEngine* users() const { return engine()->userEngine(); }

    // The storage is either the database storage itself or a wrapper with the database storage
    // among its QObject children, so the cast is tried first and the child search second. One of
    // the two has to succeed, because the result is used directly.
    sqlite3* connection() const
    {
        auto* databaseStorage = qobject_cast<storage_impl::StorageImpl*>(storage());
        if (databaseStorage == nullptr)
            databaseStorage = storage()->findChild<storage_impl::StorageImpl*>();
        return databaseStorage->daoImplNeeds()->database()->connection();
    }

    // The user engine parents its timers to itself, so pending deferred deletions can be counted
    // from outside through the QObject tree.
    QList<QTimer*> deletionTimers() const { return users()->findChildren<QTimer*>(); }

    // User 1 is deleted. Room 10 public (1, 4), room 11 private (1, 2), room 12 public (1 only);
    // user 3 is an administrator in no room. Messages: 100 by 1 in room 10 with attachment 1000
    // (upload and download task), 101 by 4 replying to it, 102 by 2 in room 11 with attachment 1001
    // (download task), 103 by 1 in room 12 with attachment 1002. User 1 has a picture and a
    // stored session.
    void storeUserWithEverything()
    {
        // Users and rooms go in before the relations, since the storage refuses a relation whose
        // user is not stored.
        storeUsers({1, 2, 4});
        storage()->userDao()->insertOrReplaceUser(withEmailAddresses(3, {}, true));
        storeRooms({10, 12});
        // Built by hand because testRoom only makes public rooms. The type matters: when user 1 is
        // deleted the private room goes with him, while public rooms lose only his membership.
        storage()->roomDao()->insertOrReplaceRoom(
            Room(11, RoomType::Private, QString(), RoomProperties(), 10, 20));
        storeRelation(1, 10);
        storeRelation(4, 10);
        storeRelation(1, 11);
        storeRelation(2, 11);
        storeRelation(1, 12);
        stored_rows::storeMessage(storage(), 100, 1, 10);
        stored_rows::storeMessage(storage(), 101, 4, 10, 100);
        stored_rows::storeMessage(storage(), 102, 2, 11);
        stored_rows::storeMessage(storage(), 103, 1, 12);
        stored_rows::storeAttachment(storage(), 1000, 100, true, true);
        stored_rows::storeAttachment(storage(), 1001, 102, false, true);
        // No task flags are passed here, so the loss of attachment 1002 raises no task event and
        // shows up only in the ids carried by the final user event.
        stored_rows::storeAttachment(storage(), 1002, 103);
        storage()->userPictureDao()->insertOrReplaceUserPicture(
            UserPicture(1, QByteArray("image"), UserPictureProperties(), 1, 2));
        storage()->userSessionSnapshotDao()->insertUserSessionSnapshot(
            UserSessionSnapshot(QByteArray(32, 's'), 1, UserSessionSnapshotProperties(), 5));
    }
};

}  // namespace

TEST_F(UserEngineTest, CreateAndUpdateStoreTheRecordAsGiven)
{
    // The address and the administrator flag differ from the defaults of testUser, so the
    // comparison by toString would notice if either were lost on the way to the storage.
    const User user = withEmailAddresses(7, {QStringLiteral("a@b.org")}, true);
    users()->createUser(user);
    EXPECT_EQ(users()->findUserByUserId(7).toString(), user.toString());
    EXPECT_EQ(users()->findUserByUserName(QStringLiteral("user7")).userId(), 7);
    // The lookup by user name is case-sensitive, unlike the one by email address.
    EXPECT_TRUE(users()->findUserByUserName(QStringLiteral("USER7")).isNull());

    // An update with the stored record unchanged is announced like any other.
    users()->updateUser(user);
    const User suspended = withStatus(user, UserStatus::Suspended);
    users()->updateUser(suspended);
    EXPECT_EQ(users()->findUserByUserId(7).status(), UserStatus::Suspended);
    EXPECT_EQ(recorder()->types(), (QList<EngineEventType>{EngineEventType::UserCreated, EngineEventType::UserUpdated,
                                                           EngineEventType::UserUpdated}));
    EXPECT_EQ(recorder()->texts().first(), QStringLiteral("UserCreatedEngineEvent[]"));

    // The context object ends the connection when the test returns, before the fixture closes the
    // engine, so the lambda is not called once the list it refers to is gone.
    QObject context;
    QStringList seen;
    QObject::connect(engine(), &Engine::engineEvent, &context, [&](const EngineEvent& event) {
        // The unchecked cast holds because only updateUser runs while this connection exists, and
        // it raises nothing but update events here.
        const auto& updated = static_cast<const UserUpdatedEngineEvent&>(event);
        seen << updated.user().status().name() << updated.oldUser().status().name();
    });
    users()->updateUser(withStatus(user, UserStatus::Active));
    // The new status comes first, then the one stored before the call: the record was left
    // Suspended above, so setting Active gives Active, Suspended.
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Active"), QStringLiteral("Suspended")}));
    EXPECT_TRUE(deletionTimers().isEmpty());
}

TEST_F(UserEngineTest, RefusedWritesChangeNothing)
{
    storeUsers({7});
    // Taken after the seeding. SQLite's running total also grows when a row is rewritten with the
    // same values, so an equal count later proves that no row was written, which comparing
    // contents could not.
    const int changes = databaseChangeCount();
    LogCapture log;
    users()->createUser(withEmailAddresses(7, {QStringLiteral("x@y.org")}));
    users()->updateUser(testUser(8));
    users()->deleteUserByUserId(8);
    // One entry per refused call, in call order: the duplicate create, then the update and the
    // deletion of the absent user 8. None of them throws; the log is the only trace.
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{QStringLiteral("User already exists with userId= 7"),
                           quoted(EngineError::msgUserNotFoundByUserId(8)),
                           quoted(EngineError::msgUserNotFoundByUserId(8))}));
    EXPECT_EQ(users()->findUserByUserId(7).toString(), testUser(7).toString());
    EXPECT_EQ(databaseChangeCount(), changes);
    EXPECT_EQ(recorder()->count(), 0);
}

TEST_F(UserEngineTest, FindByEmailAddressComparesEachUsersFirstAddress)
{
    // User 2's address has blanks around it and mixed case, user 3 has a second address, user 4
    // equals user 2 once trimmed and lowercased, and users 1 and 5 have no address or a blank one.
    const QList<User> stored{withEmailAddresses(1, {}), withEmailAddresses(2, {QStringLiteral(" Alice@Example.org ")}),
                             withEmailAddresses(3, {QStringLiteral("bob@x.org"), QStringLiteral("carol@x.org")}),
                             withEmailAddresses(4, {QStringLiteral("alice@example.org")}),
                             withEmailAddresses(5, {QStringLiteral("  ")})};
    for (const User& user : stored)
        storage()->userDao()->insertOrReplaceUser(user);
    const QList<QPair<QString, qint64>> cases{
        {QStringLiteral("alice@example.org"), 2},   {QStringLiteral("  ALICE@EXAMPLE.ORG\t"), 2},
        {QStringLiteral("bob@x.org"), 3},           {QStringLiteral("carol@x.org"), 0},
        {QStringLiteral("nobody@x.org"), 0},        {QString(), 0},
        {QStringLiteral(""), 0},                    {QStringLiteral("   "), 0},
    };
    for (const auto& c : cases) {
        const User found = users()->findUserByEmailAddress(c.first);
        EXPECT_EQ(found.isNull() ? 0 : found.userId(), c.second) << c.first.toStdString();
    }
}

TEST_F(UserEngineTest, QueriesByIdsAndRoom)
{
    storeUsers({1, 2, 3});
    storeRooms({10});
    storeRelation(1, 10);
    storeRelation(3, 10);
    EXPECT_EQ(users()->allUsers().userIds(), (FlatSet<qint64>{1, 2, 3}));
    // Id 9 is not stored; it is left out of the result rather than reported.
    EXPECT_EQ(users()->usersByUserIds(FlatSet<qint64>{2, 3, 9}).userIds(), (FlatSet<qint64>{2, 3}));
    EXPECT_EQ(users()->usersByRoomId(10).userIds(), (FlatSet<qint64>{1, 3}));
    EXPECT_EQ(users()->userIdsByRoomId(10), (FlatSet<qint64>{1, 3}));
    EXPECT_TRUE(users()->userIdsByRoomId(11).isEmpty());
    const qint64 first = users()->nextUserId();
    // The id advances on each call, even though no user was created in between.
    EXPECT_EQ(users()->nextUserId(), first + 1);
}

TEST_F(UserEngineTest, DeletingAUserCascadesInOrder)
{
    storeUserWithEverything();
    QObject context;
    QList<FlatSet<qint64>> deletedAttachmentIds;
    // The ids are collected from the events themselves because the event texts compared below show
    // only the size of the set.
    QObject::connect(engine(), &Engine::engineEvent, &context, [&](const EngineEvent& event) {
        if (event.type() == EngineEventType::RoomDeleted)
            deletedAttachmentIds << static_cast<const RoomDeletedEngineEvent&>(event).deletedAttachmentIds();
        if (event.type() == EngineEventType::UserDeleted)
            deletedAttachmentIds << static_cast<const UserDeletedEngineEvent&>(event).deletedAttachmentIds();
    });
    LogCapture log;

    users()->deleteUserByUserId(1);

    // The whole sequence is fixed, so a reordered cascade fails here. Room 11's picture deletion
    // is announced although no room picture was seeded. The first two relation events are those of
    // users 1 and 2 in room 11, the later two those of user 1 in rooms 10 and 12.
    EXPECT_EQ(recorder()->types(),
              (QList<EngineEventType>{// tasks of the attachments of the user's messages
                                      EngineEventType::AttachmentUploadTaskDeleted,
                                      EngineEventType::AttachmentDownloadTaskDeleted,
                                      // the private room's cascade
                                      EngineEventType::RoomPictureDeleted, EngineEventType::AttachmentDownloadTaskDeleted,
                                      EngineEventType::UserToRoomRelationDeleted,
                                      EngineEventType::UserToRoomRelationDeleted, EngineEventType::RoomDeleted,
                                      // the public rooms
                                      EngineEventType::UserToRoomRelationDeleted,
                                      EngineEventType::UserToRoomRelationDeleted, EngineEventType::UserPictureDeleted,
                                      EngineEventType::UserDeleted}));
    const QStringList texts = recorder()->texts();
    EXPECT_TRUE(texts[0].contains(QStringLiteral("m_attachmentId=1000"))) << texts[0].toStdString();
    EXPECT_TRUE(texts[3].contains(QStringLiteral("m_attachmentId=1001"))) << texts[3].toStdString();
    // Index 6 is the deletion of room 11. Both public room events go to {1,4}: user 2 is missing
    // because room 11 is already gone, and user 4 is told about room 12 without being in it, as
    // the audience spans all the user's rooms. The last event reaches all four users, also user 3,
    // who is in no room.
    EXPECT_EQ(texts.mid(6),
              (QStringList{
                  QStringLiteral("virtual QString RoomDeletedEngineEvent[m_roomId=11, m_deletedAttachmentIds.size()=1, "
                                 "m_usersToNotify={1,2}]"),
                  QStringLiteral("virtual QString UserToRoomRelationDeletedEngineEvent[m_userId=1, m_roomId=10, "
                                 "m_usersToNotify={1,4}]"),
                  QStringLiteral("virtual QString UserToRoomRelationDeletedEngineEvent[m_userId=1, m_roomId=12, "
                                 "m_usersToNotify={1,4}]"),
                  QStringLiteral("virtual QString UserPictureDeletedEngineEvent[m_userId=1]"),
                  QStringLiteral("virtual QString UserDeletedEngineEvent[m_userId=1, m_deletedAttachmentIds.size()=2, "
                                 "m_usersToNotify={1,2,3,4}]")}));

    // Attachment 1001 hangs on user 2's message in room 11 and is reported with that room. 1000
    // and 1002 belong to user 1's own messages and are reported with the user, so no id appears
    // twice.
    EXPECT_EQ(deletedAttachmentIds, (QList<FlatSet<qint64>>{FlatSet<qint64>{1001}, FlatSet<qint64>{1000, 1002}}));
    EXPECT_TRUE(users()->findUserByUserId(1).isNull());
    TextMessageDao* messages = storage()->textMessageDao();
    // Messages 100 and 103 go as user 1's own and 102 goes with the private room. Message 101
    // stays although the message it replies to is gone.
    EXPECT_EQ(messages->selectAllTextMessageIds(), (FlatSet<qint64>{101}));
    EXPECT_EQ(storage()->attachmentDao()->attachmentCount(), 0);
    EXPECT_TRUE(storage()->roomDao()->findRoomByRoomId(11).isNull());
    // Room 12 stays even though its only member has been deleted.
    EXPECT_EQ(storage()->roomDao()->selectAllRooms().roomIds(), (FlatSet<qint64>{10, 12}));
    // What remains is user 4 in room 10.
    EXPECT_EQ(storage()->userToRoomRelationDao()->selectAllUserToRoomRelations().size(), 1);
    // The stored session goes too, without an event of its own in the list above.
    EXPECT_TRUE(storage()->userSessionSnapshotDao()->allUserSessionSnapshots().isEmpty());
    EXPECT_TRUE(storage()->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks().isEmpty());
    EXPECT_TRUE(storage()->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks().isEmpty());
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("Starting to delete a user:")));
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("User deleted successfully:")));
    EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty()) << log.messages(QtCriticalMsg).join('\n').toStdString();
}

TEST_F(UserEngineTest, ASetDeletionInProgressDeletesTheUserASecondLater)
{
    storeUsers({5});
    users()->updateUser(withStatus(testUser(5), UserStatus::DeletionInProgress));
    // Started after updateUser, which has already started the timer, so the time measured may fall
    // a little short of the full 1000 ms. That is why the lower bound below is 990.
    QElapsedTimer elapsed;
    elapsed.start();
    EXPECT_EQ(recorder()->types(), QList<EngineEventType>{EngineEventType::UserUpdated});
    const QList<QTimer*> timers = deletionTimers();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers.first()->interval(), 1000);
    // Qt's default coarse timers may be off by up to 5 percent, 50 ms in a second, which could
    // fire before the lower bound.
    EXPECT_EQ(timers.first()->timerType(), Qt::PreciseTimer);
    EXPECT_TRUE(timers.first()->isSingleShot());

    // Not in this turn.
    QCoreApplication::processEvents();
    EXPECT_FALSE(users()->findUserByUserId(5).isNull());

    ASSERT_TRUE(test_support::waitFor([&] { return users()->findUserByUserId(5).isNull(); }, 5000));
    EXPECT_GE(elapsed.elapsed(), 990);
    EXPECT_EQ(recorder()->types().last(), EngineEventType::UserDeleted);
    // The timer object disappears as well, so finished deletions do not pile up on the engine.
    // This is waited for, as it need not coincide with the removal of the user.
    EXPECT_TRUE(test_support::waitFor([&] { return deletionTimers().isEmpty(); }));
}

TEST_F(UserEngineTest, AStatusSetBackWithinTheSecondKeepsTheUser)
{
    storeUsers({5});
    LogCapture log;
    users()->updateUser(withStatus(testUser(5), UserStatus::DeletionInProgress));
    users()->updateUser(withStatus(testUser(5), UserStatus::Suspended));
    // Only the first update started a timer.
    EXPECT_EQ(deletionTimers().size(), 1);

    // No event tells that the timer has fired and done nothing, so its disappearance serves as the
    // sign.
    ASSERT_TRUE(test_support::waitFor([&] { return deletionTimers().isEmpty(); }, 5000));
    EXPECT_EQ(users()->findUserByUserId(5).status(), UserStatus::Suspended);
    EXPECT_EQ(recorder()->types(),
              (QList<EngineEventType>{EngineEventType::UserUpdated, EngineEventType::UserUpdated}));
    EXPECT_TRUE(log.contains(QtDebugMsg, QStringLiteral("Deferred deletion dropped")));
    // A dropped deletion is an expected outcome, logged at debug level and not as an error.
    EXPECT_TRUE(log.messages(QtCriticalMsg).isEmpty());
}

TEST_F(UserEngineTest, AStorageFailureMidCascadePassesOutAndIsUndone)
{
    storeUserWithEverything();
    // The trigger makes SQLite fail any deletion from ROOM. The cascade gets to room 11 only after
    // the tasks of user 1's own attachments are deleted, so there are earlier changes to undo when
    // the failure comes.
    ASSERT_EQ(sqlite3_exec(connection(),
                           "CREATE TRIGGER refuse_room_deletion BEFORE DELETE ON ROOM BEGIN "
                           "SELECT RAISE(ABORT, 'room deletion refused'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    const QString before = stored_rows::everything(storage());

    // The test brackets the call itself: the engine lets the exception out and the caller has to
    // undo the operation.
    storage()->beginOperation();
    EXPECT_THROW(users()->deleteUserByUserId(1), DataLayerException);
    storage()->undoOperation();
    // Cached entries could still reflect the undone deletions, so they are dropped before the rows
    // are read again.
    engine()->clearStorageCache();

    EXPECT_EQ(stored_rows::everything(storage()), before);
    // Events of the steps before the failure may have been recorded; only those of the room and
    // the user are ruled out.
    EXPECT_FALSE(recorder()->types().contains(EngineEventType::RoomDeleted));
    EXPECT_FALSE(recorder()->types().contains(EngineEventType::UserDeleted));
}
