/*
 * Checks the life of a room: creation with its members, private rooms for pairs of users, update,
 * cascading deletion, clearing part of the chat history, and the queries. Most tests first store
 * rows directly, then call the room engine and compare three things: the rows left, the events
 * recorded and the critical messages logged. Refused calls must log once, change no row and raise
 * no event. Deletions are measured against rows that must survive, in a second room or outside the
 * time window.
 */
#include "EngineError.h"
#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "ChatHistoryClearedEngineEvent.h"
#include "StoredRows.h"

#include <QDateTime>
#include <gtest/gtest.h>

using engine_test::EngineTest;
using engine_test::testRelation;
using engine_test::testRoom;
using stored_rows::quoted;
using test_support::LogCapture;

namespace {

class RoomEngineTest : public EngineTest
{
protected:
    RoomEngine* rooms() const { return engine()->roomEngine(); }
};

}  // namespace

TEST_F(RoomEngineTest, CreateRoomChecksEverythingBeforeItWrites)
{
    storeUsers({1, 2, 3});
    storeRooms({20});
    // Suits room 10 only, since each relation carries its own room id.
    const UserToRoomRelationSet valid(QList<UserToRoomRelation>{testRelation(1, 10), testRelation(2, 10)});
    struct Case
    {
        Room room;
        UserToRoomRelationSet relations;
        QString critical;
    };
    // Each case breaks one rule and leaves the others intact, so the expected message names the
    // check that stopped it.
    const QList<Case> cases{
        {Room(), valid, QStringLiteral("Wrong room argument: ") + quoted(Room().toString())},
        {testRoom(10), UserToRoomRelationSet(), QStringLiteral("Wrong userToRoomRelations argument: is empty")},
        {testRoom(20), UserToRoomRelationSet(QList<UserToRoomRelation>{testRelation(1, 20)}),
         QStringLiteral("Room already exists with roomId= 20")},
        // The missing user comes after valid relations.
        {testRoom(10),
         UserToRoomRelationSet(QList<UserToRoomRelation>{testRelation(1, 10), testRelation(2, 10), testRelation(9, 10)}),
         QStringLiteral("Wrong UserToRoomRelation: user not found by userId: 9")},
        {testRoom(10), UserToRoomRelationSet(QList<UserToRoomRelation>{testRelation(1, 10), testRelation(3, 11)}),
         QStringLiteral("Wrong UserToRoomRelation: userToRoomRelation.roomId() != room.roomId()")},
    };
    // Read after the setup rows are stored, as those count as changes too.
    const int changes = databaseChangeCount();
    for (const Case& c : cases) {
        // A new capture for each case keeps the messages of earlier cases out of the comparison.
        LogCapture log;
        rooms()->createRoom(c.room, c.relations);
        EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{c.critical});
    }
    EXPECT_EQ(databaseChangeCount(), changes);
    EXPECT_EQ(recorder()->count(), 0);

    const UserToRoomRelationSet three(
        QList<UserToRoomRelation>{testRelation(1, 10), testRelation(2, 10, true), testRelation(3, 10)});
    rooms()->createRoom(testRoom(10), three);
    EXPECT_EQ(rooms()->findRoomByRoomId(10), testRoom(10));
    // The relation of user 2 carries the extra flag, so the equality shows that relations are
    // stored as given and not rebuilt from the ids.
    EXPECT_EQ(storage()->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(10), three);
    // The members come with the room: there is no separate event for their three relations.
    EXPECT_EQ(recorder()->texts(), QStringList{QStringLiteral("virtual QString RoomCreatedEngineEvent[m_roomId=10]")});
}

TEST_F(RoomEngineTest, OnePrivateRoomPerPair)
{
    storeUsers({1, 2, 3});
    storeRooms({20});
    storeRelation(1, 20);
    storeRelation(2, 20);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();

    // Sharing a public room does not count.
    rooms()->createPrivateRoom(1, 2);
    // The ids are asked in the opposite order to the creation; a pair has no direction.
    const Room room = rooms()->findPrivateRoomByUserIds(2, 1);
    // The checks that follow mean nothing on a null room, so the test stops here if none was
    // found.
    ASSERT_FALSE(room.isNull());
    EXPECT_EQ(room.roomType(), RoomType::Private);
    EXPECT_TRUE(room.roomName().isEmpty());
    EXPECT_GE(room.createdUtcMillis(), before);
    EXPECT_EQ(room.lastModifiedUtcMillis(), room.createdUtcMillis());
    EXPECT_EQ(rooms()->findPrivateRoomByUserIds(1, 2), room);
    EXPECT_EQ(storage()->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(room.roomId()),
              UserToRoomRelationSet(QList<UserToRoomRelation>{
                  UserToRoomRelation(1, room.roomId(), UserToRoomRelationProperties()),
                  UserToRoomRelation(2, room.roomId(), UserToRoomRelationProperties())}));
    EXPECT_EQ(recorder()->types(), QList<EngineEventType>{EngineEventType::RoomCreated});

    recorder()->clear();
    const int changes = databaseChangeCount();
    LogCapture log;
    // Three refusals: the same pair the other way round, one user twice, and user 9, who is not
    // stored. The text for the missing user is worded differently from the one in EngineError, so
    // it is written out here.
    rooms()->createPrivateRoom(2, 1);
    rooms()->createPrivateRoom(3, 3);
    rooms()->createPrivateRoom(1, 9);
    EXPECT_EQ(log.messages(QtCriticalMsg),
              (QStringList{QStringLiteral("Private room already exists"),
                           QStringLiteral("A private room needs two different users: userId= 3"),
                           QStringLiteral("User not found by user-id=9")}));
    EXPECT_EQ(databaseChangeCount(), changes);
    EXPECT_EQ(recorder()->count(), 0);
    EXPECT_TRUE(rooms()->findPrivateRoomByUserIds(3, 3).isNull());
    EXPECT_TRUE(rooms()->findPrivateRoomByUserIds(1, 3).isNull());

    // The limit is one room per pair, not per user: user 1 now has a private room with 2 and
    // another with 3.
    rooms()->createPrivateRoom(3, 1);
    EXPECT_FALSE(rooms()->findPrivateRoomByUserIds(1, 3).isNull());
    EXPECT_NE(rooms()->findPrivateRoomByUserIds(1, 3), room);
}

TEST_F(RoomEngineTest, UpdateStoresTheRecordOfAStoredRoom)
{
    storeRooms({10});
    // Name and both times are new, and the record must be stored as it stands; the engine puts in
    // no time of its own.
    const Room renamed(10, RoomType::Public, QStringLiteral("renamed"), RoomProperties(), 1, 2);
    rooms()->updateRoom(renamed);
    EXPECT_EQ(rooms()->findRoomByRoomId(10), renamed);
    EXPECT_EQ(recorder()->texts(), QStringList{QStringLiteral("virtual QString RoomUpdatedEngineEvent[m_roomId=10]")});

    recorder()->clear();
    LogCapture log;
    // Updating room 11 must not create it.
    rooms()->updateRoom(testRoom(11));
    rooms()->deleteRoomByRoomId(11);
    // Room 11 has no messages either, so the message logged here shows that the room itself is
    // checked and an empty window does not simply end the call in silence.
    rooms()->clearChatHistory(11, TimeRange(0, 1000));
    const QString notFound = quoted(EngineError::msgRoomNotFoundByRoomId(11));
    EXPECT_EQ(log.messages(QtCriticalMsg), (QStringList{notFound, notFound, notFound}));
    EXPECT_TRUE(rooms()->findRoomByRoomId(11).isNull());
    EXPECT_EQ(recorder()->count(), 0);
}

TEST_F(RoomEngineTest, DeletingARoomCascadesOverEverythingInIt)
{
    storeUsers({1, 2, 3});
    storeRooms({10, 11});
    storeRelation(1, 10);
    storeRelation(3, 10);
    // Room 11 gets a member, a message, an attachment and tasks of its own, as the rows that must
    // survive.
    storeRelation(2, 11);
    storage()->roomPictureDao()->insertOrReplaceRoomPicture(RoomPicture(10, QByteArray("p"), RoomPictureProperties(), 1, 1));
    stored_rows::storeMessage(storage(), 100, 1, 10);
    // The last argument makes this a reply to message 100.
    stored_rows::storeMessage(storage(), 101, 3, 10, 100);
    stored_rows::storeMessage(storage(), 110, 2, 11);
    // The two flags ask for tasks: 1000 and 1001 get one each, 1002 none and 1100 both.
    stored_rows::storeAttachment(storage(), 1000, 100, true, false);
    stored_rows::storeAttachment(storage(), 1001, 101, false, true);
    stored_rows::storeAttachment(storage(), 1002, 101);
    stored_rows::storeAttachment(storage(), 1100, 110, true, true);

    rooms()->deleteRoomByRoomId(10);

    // Dependent rows are announced before the room, and RoomDeleted comes last. Messages and
    // attachments have no events of their own here; the attachment ids travel in RoomDeleted.
    EXPECT_EQ(recorder()->types(),
              (QList<EngineEventType>{EngineEventType::RoomPictureDeleted, EngineEventType::AttachmentUploadTaskDeleted,
                                      EngineEventType::AttachmentDownloadTaskDeleted,
                                      EngineEventType::UserToRoomRelationDeleted,
                                      EngineEventType::UserToRoomRelationDeleted, EngineEventType::RoomDeleted}));
    // The three attachments are 1000, 1001 and 1002. The users to notify are the former members 1
    // and 3, whose relations are already gone when this event arrives, so it has to carry them.
    EXPECT_EQ(recorder()->texts().last(),
              QStringLiteral("virtual QString RoomDeletedEngineEvent[m_roomId=10, m_deletedAttachmentIds.size()=3, "
                             "m_usersToNotify={1,3}]"));
    EXPECT_TRUE(rooms()->findRoomByRoomId(10).isNull());
    // From here on, each count is what room 11 alone contributed.
    EXPECT_EQ(storage()->textMessageDao()->selectAllTextMessageIds(), (FlatSet<qint64>{110}));
    EXPECT_EQ(storage()->attachmentDao()->attachmentCount(), 1);
    EXPECT_EQ(storage()->roomPictureDao()->roomPictureCount(), 0);
    EXPECT_EQ(storage()->userToRoomRelationDao()->selectAllUserToRoomRelations().size(), 1);
    EXPECT_EQ(storage()->attachmentUploadTaskDao()->selectAllAttachmentUploadTasks().size(), 1);
    EXPECT_EQ(storage()->attachmentDownloadTaskDao()->selectAllAttachmentDownloadTasks().size(), 1);

    // An empty room still announces its picture's deletion.
    recorder()->clear();
    rooms()->deleteRoomByRoomId(11);
    storeRooms({12});
    rooms()->deleteRoomByRoomId(12);
    // Only the last two events are compared, which skips those from the deletion of room 11.
    EXPECT_EQ(recorder()->texts().mid(recorder()->count() - 2),
              (QStringList{QStringLiteral("virtual QString RoomPictureDeletedEngineEvent[m_roomId=12]"),
                           QStringLiteral("virtual QString RoomDeletedEngineEvent[m_roomId=12, "
                                          "m_deletedAttachmentIds.size()=0, m_usersToNotify={}]")}));
}

TEST_F(RoomEngineTest, ClearingAWindowTakesWholeThreadsOfItsTopLevelMessages)
{
    storeUsers({1, 2});
    storeRooms({10});
    storeRelation(1, 10);
    storeRelation(2, 10);
    storage()->roomPictureDao()->insertOrReplaceRoomPicture(RoomPicture(10, QByteArray("p"), RoomPictureProperties(), 1, 1));
    // Top-level messages by id: 1 at 100, 2 at 200, 3 at 300, 5 at 50 (a clock stepped back),
    // 6 at 220. Replies: 4 to message 1 at 200 (inside the window), 7 to message 2 at 400.
    stored_rows::storeMessage(storage(), 1, 1, 10, 0, 100);
    stored_rows::storeMessage(storage(), 2, 2, 10, 0, 200);
    stored_rows::storeMessage(storage(), 3, 1, 10, 0, 300);
    stored_rows::storeMessage(storage(), 4, 2, 10, 1, 200);
    stored_rows::storeMessage(storage(), 5, 1, 10, 0, 50);
    stored_rows::storeMessage(storage(), 6, 1, 10, 0, 220);
    stored_rows::storeMessage(storage(), 7, 1, 10, 2, 400);
    // Attachment 1000 hangs on message 2 and 1001 on its reply 7, both to be cleared. 1002 hangs
    // on reply 4 and 1003 on message 3, both to stay.
    stored_rows::storeAttachment(storage(), 1000, 2, true, false);
    stored_rows::storeAttachment(storage(), 1001, 7, false, true);
    stored_rows::storeAttachment(storage(), 1002, 4);
    stored_rows::storeAttachment(storage(), 1003, 3);

    // Nothing for a window without top-level messages, nor for a null range.
    const int changes = databaseChangeCount();
    // Message 3 was created at exactly 300 and is not touched, so the end of a range is exclusive.
    rooms()->clearChatHistory(10, TimeRange(230, 300));
    rooms()->clearChatHistory(10, TimeRange());
    EXPECT_EQ(databaseChangeCount(), changes);
    EXPECT_EQ(recorder()->count(), 0);

    // Top-level messages 2 (at 200) and 6 (at 220) lie in the window. Reply 7 goes with message 2
    // although it was written at 400, while reply 4 stays with message 1 although its own time,
    // 200, is inside.
    rooms()->clearChatHistory(10, TimeRange(150, 250));

    EXPECT_EQ(recorder()->types(),
              (QList<EngineEventType>{EngineEventType::AttachmentUploadTaskDeleted,
                                      EngineEventType::AttachmentDownloadTaskDeleted,
                                      EngineEventType::ChatHistoryCleared}));
    EXPECT_EQ(recorder()->texts().last(),
              QStringLiteral("virtual QString ChatHistoryClearedEngineEvent[m_roomId=10, "
                             "m_deletedAttachmentIds.size()=2, m_usersToNotify={1,2}]"));
    // Messages 3 and 5 lie in the id window [2, 6] but were not created inside the time window.
    EXPECT_EQ(storage()->textMessageDao()->selectAllTextMessageIds(), (FlatSet<qint64>{1, 3, 4, 5}));
    // The attachments follow their messages: 1000 and 1001 are gone, which are the two counted in
    // the event.
    EXPECT_EQ(storage()->attachmentDao()->attachmentIdToLastModifiedMap(10).entityIds(), (FlatSet<qint64>{1002, 1003}));
    // Only history is cleared; the room record, its picture and both members remain.
    EXPECT_EQ(rooms()->findRoomByRoomId(10), testRoom(10));
    EXPECT_EQ(storage()->roomPictureDao()->roomPictureCount(), 1);
    EXPECT_EQ(storage()->userToRoomRelationDao()->selectUserToRoomRelationsByRoomId(10).size(), 2);
}

TEST_F(RoomEngineTest, ClearedAttachmentIdsAreThoseOfEveryClearedMessage)
{
    storeUsers({1});
    storeRooms({10});
    stored_rows::storeMessage(storage(), 1, 1, 10, 0, 100);
    // A reply to message 1 at 900, far outside the window used below. It is cleared with its
    // parent, and its attachment must be listed too.
    stored_rows::storeMessage(storage(), 2, 1, 10, 1, 900);
    stored_rows::storeAttachment(storage(), 1000, 1);
    stored_rows::storeAttachment(storage(), 1001, 2);
    QObject context;
    FlatSet<qint64> deleted;
    FlatSet<qint64> told;
    QObject::connect(engine(), &Engine::engineEvent, &context, [&](const EngineEvent& event) {
        // The cast is unchecked and holds because clearing raises no other event here: the
        // attachments are stored without tasks. With tasks, their deletion events would arrive
        // first and be read as the wrong type.
        const auto& cleared = static_cast<const ChatHistoryClearedEngineEvent&>(event);
        deleted = cleared.deletedAttachmentIds();
        told = cleared.usersToNotify();
    });
    // The end is 101 and not 100, because the end itself is excluded and message 1 was created at
    // 100.
    rooms()->clearChatHistory(10, TimeRange(0, 101));
    EXPECT_EQ(deleted, (FlatSet<qint64>{1000, 1001}));
    // A room without members tells nobody.
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(storage()->textMessageDao()->textMessageCount(), 0);
}

TEST_F(RoomEngineTest, Queries)
{
    storeUsers({1, 2});
    storeRooms({10, 12});
    // Written through the DAO to fix the id at 11, as createPrivateRoom takes no id from the
    // caller.
    storage()->roomDao()->insertOrReplaceRoom(Room(11, RoomType::Private, QString(), RoomProperties(), 1, 1));
    storeRelation(1, 10);
    storeRelation(1, 11);
    storeRelation(2, 11);
    storeRelation(2, 12);
    EXPECT_EQ(rooms()->allRooms().roomIds(), (FlatSet<qint64>{10, 11, 12}));
    // The unknown id 99 is left out of the result.
    EXPECT_EQ(rooms()->roomsByRoomIds(FlatSet<qint64>{10, 12, 99}).roomIds(), (FlatSet<qint64>{10, 12}));
    EXPECT_EQ(rooms()->roomsByUserId(1).roomIds(), (FlatSet<qint64>{10, 11}));
    EXPECT_EQ(rooms()->roomsByUserIdAndRoomType(2, RoomType::Public).roomIds(), FlatSet<qint64>{12});
    EXPECT_EQ(rooms()->roomIdsByUserIdAndRoomType(1, RoomType::Private), FlatSet<qint64>{11});
    EXPECT_TRUE(rooms()->isUserInRoom(1, 10));
    EXPECT_FALSE(rooms()->isUserInRoom(1, 12));
    // User 3 has no row at all, and the answer is still a plain false.
    EXPECT_FALSE(rooms()->isUserInRoom(3, 10));
    EXPECT_EQ(rooms()->findPrivateRoomByUserIds(1, 2).roomId(), 11);
    // Two calls with no room stored in between still give different ids, so an id counts as used
    // once it is handed out.
    const qint64 first = rooms()->nextRoomId();
    EXPECT_EQ(rooms()->nextRoomId(), first + 1);
}
