/*
 * Checks the engine that manages which user is in which room: single creates, updates and deletes,
 * bulk deletes by room or by user, and the queries. The tests seed members through the DAOs, act
 * through the engine, and compare recorded event texts with the relations left. Deletion events
 * carry the users to notify, and that audience is worked out before anything is removed, so former
 * members are included. Listeners that query the engine during an event show how far a bulk
 * deletion has got.
 */
#include "DataLayerException.h"
#include "EngineError.h"
#include "EngineTestSupport.h"
#include "LogCapture.h"

#include <QStringList>
#include <gtest/gtest.h>

using engine_test::EngineTest;
using engine_test::testRelation;
using test_support::LogCapture;

namespace {

class UserToRoomRelationEngineTest : public EngineTest
{
protected:
    UserToRoomRelationEngine* relations() const { return engine()->userToRoomRelationEngine(); }

    // Users 1..9 and rooms 10..30; user 3, 5 and 9 in room 20, user 3 also in room 10.
    void storeMembers()
    {
        // Room 30 and users such as 2 and 4 are left without relations on purpose, for the cases
        // of an absent pair, an empty room and a user in no room.
        storeUsers({1, 2, 3, 4, 5, 6, 7, 8, 9});
        storeRooms({10, 20, 30});
        // The third argument makes user 5 the only moderator.
        for (qint64 userId : {3, 5, 9})
            storeRelation(userId, 20, userId == 5);
        storeRelation(3, 10);
        // User 1 shares only room 10 with user 3, so he is in user 3's audience but not in that of
        // 5 or 9.
        storeRelation(1, 10);
    }
};

// The ids in usersToNotify are expected in ascending order, separated by commas without blanks, as
// in "3,5,9".
QString deletedText(qint64 userId, qint64 roomId, const QString& usersToNotify)
{
    return QStringLiteral("virtual QString UserToRoomRelationDeletedEngineEvent[m_userId=%1, m_roomId=%2, "
                          "m_usersToNotify={%3}]")
        .arg(userId)
        .arg(roomId)
        .arg(usersToNotify);
}

}  // namespace

TEST_F(UserToRoomRelationEngineTest, CreateStoresAndAnnouncesButKeepsAnExistingPair)
{
    storeMembers();
    relations()->createUserToRoomRelation(testRelation(4, 30));
    EXPECT_FALSE(relations()->findUserToRoomRelationByUserIdAndRoomId(4, 30).isNull());
    EXPECT_EQ(recorder()->texts(),
              QStringList{QStringLiteral("virtual QString UserToRoomRelationCreatedEngineEvent[m_userId=4, m_roomId=30]")});

    // Drops the event of the first create, so the count at the end covers only the refused one.
    recorder()->clear();
    LogCapture log;
    // Differs from the stored relation, where user 5 is a moderator. That he still is one
    // afterwards shows that a create does not overwrite.
    relations()->createUserToRoomRelation(testRelation(5, 20, false));
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{QStringLiteral("UserToRoomRelation already exists")});
    EXPECT_TRUE(relations()->findUserToRoomRelationByUserIdAndRoomId(5, 20).properties().isModerator());
    EXPECT_EQ(recorder()->count(), 0);
}

TEST_F(UserToRoomRelationEngineTest, UpdateReplacesTheStoredRelation)
{
    storeMembers();
    // User 3 was seeded as a plain member, so the flag can only come from this update.
    relations()->updateUserToRoomRelation(testRelation(3, 20, true));
    EXPECT_TRUE(relations()->findUserToRoomRelationByUserIdAndRoomId(3, 20).properties().isModerator());
    EXPECT_EQ(recorder()->texts(),
              QStringList{QStringLiteral("virtual QString UserToRoomRelationUpdatedEngineEvent[m_userId=3, m_roomId=20]")});
}

TEST_F(UserToRoomRelationEngineTest, UpdateOrDeleteOfAMissingPairIsRefused)
{
    storeMembers();
    const QString before = relations()->allUserToRoomRelations().toString();
    // The message is logged as a QString through QDebug, which puts it in quotes.
    const QString notFound =
        QLatin1Char('"') + EngineError::msgUserToRoomRelationNotFound(4, 20) + QLatin1Char('"');
    LogCapture log;
    relations()->updateUserToRoomRelation(testRelation(4, 20, true));
    // User 4 and room 20 both exist; only the pair is missing, and that alone is enough for a
    // refusal.
    relations()->deleteUserToRoomRelationByUserIdAndRoomId(4, 20);
    EXPECT_EQ(log.messages(QtCriticalMsg), (QStringList{notFound, notFound}));
    EXPECT_EQ(notFound, QStringLiteral("\"UserToRoomRelation not found by userId=4 and roomId=20.\""));
    EXPECT_EQ(relations()->allUserToRoomRelations().toString(), before);
    EXPECT_EQ(recorder()->count(), 0);
}

TEST_F(UserToRoomRelationEngineTest, DeletingOneMemberTellsEveryFormerMember)
{
    storeMembers();
    relations()->deleteUserToRoomRelationByUserIdAndRoomId(9, 20);
    EXPECT_TRUE(relations()->findUserToRoomRelationByUserIdAndRoomId(9, 20).isNull());
    // The removed user 9 is among those told, so the audience was read before his relation went.
    EXPECT_EQ(recorder()->texts(), QStringList{deletedText(9, 20, QStringLiteral("3,5,9"))});
}

TEST_F(UserToRoomRelationEngineTest, DeletingARoomsMembersGoesByAscendingUserId)
{
    storeMembers();
    QObject context;
    QList<bool> laterMembersStored;
    QObject::connect(engine(), &Engine::engineEvent, &context, [&](const EngineEvent&) {
        // Asks during each event whether user 9 is still a member. With deletions in the order 3,
        // 5, 9 the answers are true, true, false: each relation goes just before its own event,
        // and not all of them up front.
        laterMembersStored << !relations()->findUserToRoomRelationByUserIdAndRoomId(9, 20).isNull();
    });

    relations()->deleteUserToRoomRelationsByRoomId(20);

    const QString all = QStringLiteral("3,5,9");
    EXPECT_EQ(recorder()->texts(), (QStringList{deletedText(3, 20, all), deletedText(5, 20, all), deletedText(9, 20, all)}));
    EXPECT_EQ(laterMembersStored, (QList<bool>{true, true, false}));
    EXPECT_TRUE(relations()->userIdsByRoomId(20).isEmpty());
    // User 3 loses only room 20; his membership in room 10 is untouched.
    EXPECT_EQ(relations()->userIdsByRoomId(10), (FlatSet<qint64>{1, 3}));

    recorder()->clear();
    // Room 30 has no members, so there is nothing to announce.
    relations()->deleteUserToRoomRelationsByRoomId(30);
    EXPECT_EQ(recorder()->count(), 0);
}

TEST_F(UserToRoomRelationEngineTest, DeletingAUsersMembershipsGoesByAscendingRoomId)
{
    storeMembers();
    QObject context;
    QList<bool> room20Stored;
    QObject::connect(engine(), &Engine::engineEvent, &context, [&](const EngineEvent&) {
        room20Stored << !relations()->findUserToRoomRelationByUserIdAndRoomId(3, 20).isNull();
    });

    relations()->deleteUserToRoomRelationsByUserId(3);

    // Every event carries everyone who shared any of the user's rooms.
    const QString mutual = QStringLiteral("1,3,5,9");
    // Room 10 holds {1,3} and room 20 holds {3,5,9}, together {1,3,5,9}. The second event still
    // names user 1 although room 10 has been left by then, so the set is computed once, before the
    // first deletion.
    EXPECT_EQ(recorder()->texts(), (QStringList{deletedText(3, 10, mutual), deletedText(3, 20, mutual)}));
    // Room 10 goes first, so the relation to room 20 is still stored during the first event and
    // gone in the second.
    EXPECT_EQ(room20Stored, (QList<bool>{true, false}));
    EXPECT_TRUE(relations()->roomIdsByUserId(3).isEmpty());

    recorder()->clear();
    relations()->deleteUserToRoomRelationsByUserId(2);
    EXPECT_EQ(recorder()->count(), 0);
}

TEST_F(UserToRoomRelationEngineTest, Queries)
{
    storeMembers();
    EXPECT_EQ(relations()->roomIdsByUserId(3), (FlatSet<qint64>{10, 20}));
    EXPECT_EQ(relations()->userIdsByRoomId(20), (FlatSet<qint64>{3, 5, 9}));
    EXPECT_EQ(relations()->userIdsByMutualRooms(9), (FlatSet<qint64>{3, 5, 9}));
    EXPECT_EQ(relations()->userIdsByMutualRooms(3), (FlatSet<qint64>{1, 3, 5, 9}));
    // A user is always in his own audience, also alone in a room or in none.
    storeRelation(4, 30);
    EXPECT_EQ(relations()->userIdsByMutualRooms(4), (FlatSet<qint64>{4}));
    EXPECT_EQ(relations()->userIdsByMutualRooms(2), (FlatSet<qint64>{2}));

    EXPECT_EQ(relations()->moderatorUserIdsByRoomId(20), (FlatSet<qint64>{5}));
    EXPECT_TRUE(relations()->moderatorUserIdsByRoomId(10).isEmpty());
    // Members of several rooms are merged: {1,3} from room 10 and {4} from room 30, who was added
    // above.
    EXPECT_EQ(relations()->userToRoomRelationsByRoomIds(FlatSet<qint64>{10, 30}).userIds(), (FlatSet<qint64>{1, 3, 4}));
    EXPECT_EQ(relations()->userToRoomRelationsByUserId(3).roomIds(), (FlatSet<qint64>{10, 20}));
    EXPECT_EQ(relations()->userToRoomRelationsByRoomId(20).userIds(), (FlatSet<qint64>{3, 5, 9}));
    // Five relations from storeMembers and the one added in this test.
    EXPECT_EQ(relations()->allUserToRoomRelations().size(), 6);
    EXPECT_TRUE(relations()->findUserToRoomRelationByUserIdAndRoomId(9, 10).isNull());
}

TEST_F(UserToRoomRelationEngineTest, AStorageRefusalPassesThroughWithoutAnEvent)
{
    storeRooms({10});
    // Room 10 exists but user 77 does not, so the storage refuses the row. The engine does not
    // turn this into a log entry as it does for a duplicate; the exception reaches the caller, and
    // no event announces a relation that was never stored.
    EXPECT_THROW(relations()->createUserToRoomRelation(testRelation(77, 10)), DataLayerException);
    EXPECT_EQ(recorder()->count(), 0);
}
