/*
 * Checks room titles over a real engine and storage: how they are composed, when they are cached
 * and which changes are signalled. The tests first ask for titles, because pairs without a cache
 * entry are neither refreshed nor signalled, then change users, rooms or memberships through the
 * engine so that its events reach the watcher. Expected signal counts therefore follow from the
 * pairs asked for, not from the number of members.
 */
#include "EngineError.h"
#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "RoomsDisplayNamesWatcher.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using engine_test::EngineTest;
using engine_test::testRelation;
using engine_test::testUser;
using test_support::LogCapture;

namespace {

// qCritical prints a QString in quotes, so the expected line has them too.
QString roomNotFound(qint64 roomId)
{
    return QLatin1Char('"') + EngineError::msgRoomNotFoundByRoomId(roomId) + QLatin1Char('"');
}

// Users 1 to 4 named user1 to user4. Rooms: 10 public "Team" (1, 2); 20 public, blank-named
// (1, 2, 3); 30 private (1, 2); 40 private (1 only).
class RoomsDisplayNamesWatcherTest : public EngineTest
{
protected:
    void SetUp() override
    {
        // Must come first, as the rows below need the storage it opens.
        EngineTest::SetUp();
        storeUsers({1, 2, 3, 4});
        storeRoom(10, RoomType::Public, QStringLiteral("Team"), {1, 2});
        storeRoom(20, RoomType::Public, QStringLiteral("  "), {1, 2, 3});
        storeRoom(30, RoomType::Private, QString(), {1, 2});
        storeRoom(40, RoomType::Private, QString(), {1});
        // The rows above were written without events, and the watcher starts with an empty cache.
        m_watcher = RoomsDisplayNamesWatcher::instance(engine());
    }

    void storeRoom(qint64 roomId, RoomType::Value type, const QString& name, const QList<qint64>& memberIds)
    {
        storage()->roomDao()->insertOrReplaceRoom(Room(roomId, type, name, RoomProperties(), 10, 20));
        for (qint64 memberId : memberIds)
            storeRelation(memberId, roomId);
    }

    // Goes through the engine rather than the DAO, because the watcher depends on the update
    // event. The user's other properties are read first and carried over.
    void setNickname(qint64 userId, const QString& nickname)
    {
        User user = engine()->userEngine()->findUserByUserId(userId);
        UserProperties properties = user.properties();
        properties.setNickname(nickname);
        engine()->userEngine()->updateUser(User(user.userId(), user.userName(), user.passwordHash(), user.status(),
                                                user.isAdmin(), properties, user.createdUtcMillis(), 30));
    }

    // A child of the engine, which deletes it.
    RoomsDisplayNamesWatcher* m_watcher = nullptr;
};

}  // namespace

TEST_F(RoomsDisplayNamesWatcherTest, DisplayNamesByRoomAndViewer)
{
    struct Case
    {
        qint64 roomId;
        qint64 viewerId;
        QString displayName;
    };
    // Viewer 4 is no member of room 10 and still gets its public name. Room 20 has a name of two
    // blanks, which counts as none, so its members are listed.
    const QList<Case> cases = {
        {10, 1, QStringLiteral("Team")},
        {10, 4, QStringLiteral("Team")},
        {20, 1, QStringLiteral("user1, user2, user3")},  // the viewer too
        {20, 3, QStringLiteral("user1, user2, user3")},
        {30, 1, QStringLiteral("user2")},
        {30, 2, QStringLiteral("user1")},
        {40, 1, QStringLiteral("40")},  // only the viewer left
    };
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(m_watcher->roomDisplayName(c.roomId, c.viewerId), c.displayName) << c.roomId << " " << c.viewerId;
    // Room 40 falls back to its id as a missing room does, but it exists and so must not log.
    EXPECT_EQ(log.count(), 0);

    // A missing room: its id, a critical line, and nothing cached, so the next call logs again.
    EXPECT_EQ(m_watcher->roomDisplayName(99, 1), QStringLiteral("99"));
    EXPECT_EQ(m_watcher->roomDisplayName(99, 1), QStringLiteral("99"));
    EXPECT_EQ(log.messages(QtCriticalMsg), (QStringList{roomNotFound(99), roomNotFound(99)}));
}

TEST_F(RoomsDisplayNamesWatcherTest, OneWatcherPerEngine)
{
    EXPECT_EQ(RoomsDisplayNamesWatcher::instance(engine()), m_watcher);
    EXPECT_EQ(m_watcher->parent(), engine());
    // instance finds the existing watcher by this name.
    EXPECT_FALSE(m_watcher->objectName().isEmpty());
}

// Handed over to a caller, the names follow the caller's calls alone; once the caller is gone the
// watcher hears the engine itself again.
TEST_F(RoomsDisplayNamesWatcherTest, ACallerHandsTheEventsOverUntilItGoes)
{
    // Fills the cache before the change. Otherwise the first call in the handler would compose
    // from the updated user and could not show the old name.
    EXPECT_EQ(m_watcher->roomDisplayName(30, 1), QStringLiteral("user2"));
    auto caller = std::make_unique<QObject>();
    m_watcher->hearEventsThrough(caller.get());
    QStringList namesAroundTheCall;
    // The caller is the context object, so this connection ends when the caller is destroyed.
    QObject::connect(engine(), &Engine::engineEvent, caller.get(), [&](const EngineEvent& event) {
        // The engine already has the new nickname, but the cached title stays until the event is
        // handed over in the next line.
        namesAroundTheCall << m_watcher->roomDisplayName(30, 1);
        m_watcher->onEngineEvent(event);
        namesAroundTheCall << m_watcher->roomDisplayName(30, 1);
    });
    setNickname(2, QStringLiteral("Bee"));
    EXPECT_EQ(namesAroundTheCall, (QStringList{QStringLiteral("user2"), QStringLiteral("Bee")}));

    // Emits destroyed, upon which the watcher connects to the engine again; the next change
    // arrives without help.
    caller.reset();
    setNickname(2, QStringLiteral("Wasp"));
    EXPECT_EQ(m_watcher->roomDisplayName(30, 1), QStringLiteral("Wasp"));
}

TEST_F(RoomsDisplayNamesWatcherTest, ANicknameChangeSignalsTheOtherMembersCachedNames)
{
    EXPECT_EQ(m_watcher->roomDisplayName(30, 1), QStringLiteral("user2"));
    EXPECT_EQ(m_watcher->roomDisplayName(30, 2), QStringLiteral("user1"));
    EXPECT_EQ(m_watcher->roomDisplayName(10, 1), QStringLiteral("Team"));
    // User 2 is in rooms 10, 20 and 30, but one cached title contains that name: viewer 1 of room
    // 30. Viewer 2 is left out of the own title there, room 10 has a name, and nobody asked for
    // room 20.
    QSignalSpy spy(m_watcher, &RoomsDisplayNamesWatcher::roomDisplayNameChanged);

    // The blanks around the nickname must not appear in the title.
    setNickname(2, QStringLiteral(" Bee "));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0), (QVariantList{qint64(30), qint64(1)}));
    EXPECT_EQ(m_watcher->roomDisplayName(30, 1), QStringLiteral("Bee"));
    EXPECT_EQ(m_watcher->roomDisplayName(30, 2), QStringLiteral("user1"));
}

TEST_F(RoomsDisplayNamesWatcherTest, RenamedAndDeletedRooms)
{
    EXPECT_EQ(m_watcher->roomDisplayName(10, 1), QStringLiteral("Team"));
    // Two cached pairs, so the rename below gives two signals.
    EXPECT_EQ(m_watcher->roomDisplayName(10, 2), QStringLiteral("Team"));
    QSignalSpy spy(m_watcher, &RoomsDisplayNamesWatcher::roomDisplayNameChanged);

    engine()->roomEngine()->updateRoom(Room(10, RoomType::Public, QStringLiteral("Crew"), RoomProperties(), 10, 30));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(m_watcher->roomDisplayName(10, 2), QStringLiteral("Crew"));

    // Drops the room's entries; otherwise the next call would return the cached "Crew" and log
    // nothing.
    engine()->roomEngine()->deleteRoomByRoomId(10);
    LogCapture log;
    EXPECT_EQ(m_watcher->roomDisplayName(10, 1), QStringLiteral("10"));
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList{roomNotFound(10)});
    // Still the two from the rename: a deletion removes titles without signalling.
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(RoomsDisplayNamesWatcherTest, MemberNamesFollowWhoJoinsAndWhoLeaves)
{
    EXPECT_EQ(m_watcher->roomDisplayName(20, 1), QStringLiteral("user1, user2, user3"));
    // User 3 is a member too but does not ask, so two signals are expected below, not three.
    EXPECT_EQ(m_watcher->roomDisplayName(20, 2), QStringLiteral("user1, user2, user3"));
    QSignalSpy spy(m_watcher, &RoomsDisplayNamesWatcher::roomDisplayNameChanged);

    // The newcomer has asked for nothing yet and is not told.
    engine()->userToRoomRelationEngine()->createUserToRoomRelation(testRelation(4, 20));
    EXPECT_EQ(spy.count(), 2);
    // The arguments are the room id and then the viewer, in the order in which the members are
    // walked.
    EXPECT_EQ(spy.at(0), (QVariantList{qint64(20), qint64(1)}));
    EXPECT_EQ(spy.at(1), (QVariantList{qint64(20), qint64(2)}));
    EXPECT_EQ(m_watcher->roomDisplayName(20, 1), QStringLiteral("user1, user2, user3, user4"));

    spy.clear();
    // The leaver's own entry goes before the titles are recomposed, which leaves viewer 1 as the
    // one to be told.
    engine()->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(2, 20);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(m_watcher->roomDisplayName(20, 1), QStringLiteral("user1, user3, user4"));

    // The private room's other member leaves: the viewer's name falls back to the id.
    EXPECT_EQ(m_watcher->roomDisplayName(30, 1), QStringLiteral("user2"));
    spy.clear();
    // Viewer 1 is now alone in room 30, so no name remains to show and the title changes from
    // "user2" to "30", with one signal.
    engine()->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(2, 30);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(m_watcher->roomDisplayName(30, 1), QStringLiteral("30"));
}
