/*
 * Checks over logged-in client connections how the server answers requests for user and room
 * pictures, for picture checksums, and for users and rooms looked up by id. Each test first calls
 * startWithUsers, then writes state straight into the engines and compares the responses with that
 * state, so the requests under test are the reading ones. The lookups are asked by clients with
 * different room memberships, because what an answer leaves out matters as much as what it holds.
 */
#include "UserRequestsFixture.h"

#include "GlobalPermissions.h"
#include "NetworkMessageClasses.h"
#include "RoomPictureEngine.h"
#include "ServerPropertyEngine.h"
#include "Storage.h"
#include "TestUtil.h"
#include "UserEngine.h"
#include "UserPictureEngine.h"
#include "UserToRoomRelationEngine.h"

#include <QThread>
#include <gtest/gtest.h>

using namespace client_server_protocol;

namespace {

class PicturesAndLookupsTest : public UserRequestsFixture
{
protected:
    // Goes through the engine and not through a request, so that a test can give a picture to a
    // user who has no client of his own in the test. The properties stay at their defaults.
    void setUserPicture(qint64 userId, const QByteArray& bytes)
    {
        engine()->userPictureEngine()->createOrUpdateUserPicture(userId, bytes, UserPictureProperties());
    }
    void setRoomPicture(qint64 roomId, const QByteArray& bytes)
    {
        engine()->roomPictureEngine()->createOrUpdateRoomPicture(roomId, bytes, RoomPictureProperties());
    }
    QSharedPointer<UserPicturesChecksumResponse> userChecksums(const Client& client)
    {
        return ask<UserPicturesChecksumResponse>(client.client, UserPicturesChecksumRequest(Request::nextRequestId()));
    }
    // A missing response is recorded as a failure and turned into an empty array. EXPECT is used
    // because a fatal ASSERT contains a plain return and does not compile in a function that
    // returns a value.
    QByteArray roomChecksum(const Client& client)
    {
        const auto response =
            ask<RoomPicturesChecksumResponse>(client.client, RoomPicturesChecksumRequest(Request::nextRequestId()));
        EXPECT_NE(response, nullptr);
        return response.isNull() ? QByteArray() : response->roomPicturesChecksum();
    }
};

TEST_F(PicturesAndLookupsTest, APictureIsSentOnlyWhenTheClientsTimeDiffersForUsersAndRoomsAlike)
{
    startWithUsers();
    setUserPicture(5, QByteArray("user five"));
    setRoomPicture(10, QByteArray("room ten"));
    const qint64 userTime = engine()->userPictureEngine()->userPictureLastModifiedUtcMillisByUserId(5);
    const qint64 roomTime = engine()->roomPictureEngine()->roomPictureLastModifiedUtcMillisByRoomId(10);
    // The cases below need real times: with a stored time of 0, the "earlier time" case would send
    // -1 and be the same as the "none held" case.
    ASSERT_GT(userTime, 0);
    ASSERT_GT(roomTime, 0);

    struct Case
    {
        const char* label;
        bool isRoom;
        qint64 id;
        // The modification time the client claims for its own copy, -1 when it holds none.
        qint64 clientTime;
        // 0 when nothing is stored for the id, 1 when the client's time equals the stored one, 2
        // when the picture is sent along.
        int status;
        // Expected image data. Empty also means that the picture object in the response must be
        // null, as with statuses 0 and 1.
        QByteArray bytes;
    };
    // Equality decides, not age: with a stored time of 1000, a client time of 1000 gives status 1
    // without bytes, while 999 and 1001 both give status 2 with the bytes. A client whose time is
    // ahead of the server's therefore still gets the stored picture.
    const QList<Case> cases = {
        {"user, stored time", false, 5, userTime, 1, QByteArray()},
        {"user, earlier time", false, 5, userTime - 1, 2, QByteArray("user five")},
        {"user, later time", false, 5, userTime + 1, 2, QByteArray("user five")},
        {"user, none held", false, 5, -1, 2, QByteArray("user five")},
        {"user without picture", false, 4, userTime, 0, QByteArray()},
        {"room, stored time", true, 10, roomTime, 1, QByteArray()},
        {"room, earlier time", true, 10, roomTime - 1, 2, QByteArray("room ten")},
        {"room, later time", true, 10, roomTime + 1, 2, QByteArray("room ten")},
        {"room without picture", true, 11, -1, 0, QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        if (c.isRoom) {
            const auto response =
                ask<RoomPictureResponse>(m_member.client, RoomPictureRequest(Request::nextRequestId(), c.id, c.clientTime));
            ASSERT_NE(response, nullptr);
            EXPECT_EQ(int(response->status()), c.status);
            EXPECT_EQ(response->roomId(), c.id);
            EXPECT_EQ(response->roomPicture().isNull(), c.bytes.isEmpty());
            EXPECT_EQ(response->roomPicture().imageData(), c.bytes);
        } else {
            const auto response =
                ask<UserPictureResponse>(m_member.client, UserPictureRequest(Request::nextRequestId(), c.id, c.clientTime));
            ASSERT_NE(response, nullptr);
            EXPECT_EQ(int(response->status()), c.status);
            EXPECT_EQ(response->userId(), c.id);
            EXPECT_EQ(response->userPicture().isNull(), c.bytes.isEmpty());
            EXPECT_EQ(response->userPicture().imageData(), c.bytes);
        }
    }
}

// Uses exchange to look at the raw messages, since the refusal comes as a ServerErrorEvent and not
// as a RoomPictureResponse. The time -1 claims no held copy, so a permitted requester would have
// been sent the bytes.
TEST_F(PicturesAndLookupsTest, AnOutsidersRoomPictureRequestIsRefused)
{
    startWithUsers();
    setRoomPicture(10, QByteArray("room ten"));
    const auto answers = exchange(m_outsider.client, RoomPictureRequest(Request::nextRequestId(), 10, -1));
    ASSERT_EQ(answers.size(), 1);
    ASSERT_EQ(answers.first()->type(), NetworkMessageType::ServerErrorEvent);
    EXPECT_TRUE(answers.first().staticCast<ServerErrorEvent>()->explanation().startsWith(QStringLiteral("Permission denied")));
}

// Compares each checksum with the snapshot taken just before the change where it can, so that a
// move is put down to the right picture. The checksum values themselves are not pinned, just
// whether they move.
TEST_F(PicturesAndLookupsTest, TheRoomMatesChecksumMovesWithARoomMatesPictureAndTheAllUsersOneWithAnyone)
{
    startWithUsers();
    const auto before = userChecksums(m_member);
    const QByteArray roomsBefore = roomChecksum(m_member);
    ASSERT_NE(before, nullptr);

    // The stranger's picture.
    setUserPicture(4, QByteArray("stranger"));
    const auto afterStranger = userChecksums(m_member);
    ASSERT_NE(afterStranger, nullptr);
    EXPECT_EQ(afterStranger->byMutualRoomsUserPicturesChecksum(), before->byMutualRoomsUserPicturesChecksum());
    EXPECT_NE(afterStranger->allUserPicturesChecksum(), before->allUserPicturesChecksum());

    // A room-mate's picture.
    setUserPicture(5, QByteArray("room-mate"));
    const auto afterMate = userChecksums(m_member);
    ASSERT_NE(afterMate, nullptr);
    // Compared with the snapshot after the stranger's picture, not with the first one: the
    // checksum of all users had already moved by then and would differ anyway.
    EXPECT_NE(afterMate->byMutualRoomsUserPicturesChecksum(), afterStranger->byMutualRoomsUserPicturesChecksum());
    EXPECT_NE(afterMate->allUserPicturesChecksum(), afterStranger->allUserPicturesChecksum());

    // Rooms: a picture of one's own room moves it, one of another room does not.
    const QByteArray moderatorsRooms = roomChecksum(m_moderator);
    // Room 11 is the member's but not the moderator's, so one and the same picture must move one
    // checksum and leave the other alone.
    setRoomPicture(11, QByteArray("room eleven"));
    EXPECT_NE(roomChecksum(m_member), roomsBefore);
    EXPECT_EQ(roomChecksum(m_moderator), moderatorsRooms);
}

TEST_F(PicturesAndLookupsTest, UsersByIdsCarryNoHashAndOthersPersonalDetailsOnlyWithTheRight)
{
    startWithUsers();
    for (const qint64 userId : {3, 5}) {
        UserProperties properties;
        properties.setFirstName(QStringLiteral("First%1").arg(userId));
        properties.setPhoneNumbers({QStringLiteral("+1 555 0%1").arg(userId)});
        storeProperties(userId, properties);
    }
    // Every right but one, so that a difference between the two passes below can come from this
    // right alone.
    GlobalPermissions withoutDetails = GlobalPermissions::allGranted();
    withoutDetails.setCanSeeOtherUsersPropertiesPersonalDetails(PermissionState::Denied);

    for (const bool canSeeDetails : {true, false}) {
        SCOPED_TRACE(canSeeDetails ? "with the right" : "without the right");
        // Changed while the member is already connected, so the request has to be judged by the
        // permissions in force when it is made.
        engine()->serverPropertyEngine()->setBasicGlobalPermissions(canSeeDetails ? GlobalPermissions::allGranted()
                                                                                  : withoutDetails);
        const auto response = ask<UsersByUserIdsResponse>(
            m_member.client, UsersByUserIdsRequest(Request::nextRequestId(), FlatSet<qint64>{3, 5, 99}));
        ASSERT_NE(response, nullptr);
        // Id 99 is left out of the answer without failing the request. Fatal on a mismatch,
        // because the lookups of 3 and 5 below rely on both being there.
        ASSERT_EQ(response->users().userIds(), (FlatSet<qint64>{3, 5}));
        for (const User& user : response->users())
            EXPECT_TRUE(user.passwordHash().isEmpty()) << user.userId();
        const User own = response->users().findByUserId(3);
        const User other = response->users().findByUserId(5);
        // The requester's own properties come complete in both passes: the right concerns other
        // users' details.
        EXPECT_EQ(own.properties(), storedUser(3).properties());
        EXPECT_EQ(other.userName(), QStringLiteral("moderator"));
        EXPECT_EQ(other.status().value(), UserStatus::Active);
        EXPECT_EQ(other.isAdmin(), false);
        // The first name counts as a personal detail: "First5" with the right, empty without it.
        // User name, status, admin flag and personal global permissions are expected unchanged in
        // both passes.
        EXPECT_EQ(other.properties().firstName(), canSeeDetails ? QStringLiteral("First5") : QString());
        EXPECT_EQ(other.properties().personalGlobalPermissions(), storedUser(5).properties().personalGlobalPermissions());
    }
}

// Room 11, which the moderator is not in, and id 99 drop out of the answer in the same way, with
// no error for either. The relations are cut down along with the rooms.
TEST_F(PicturesAndLookupsTest, RoomsByIdsLeaveOutRoomsOfWhichTheRequesterIsNoMember)
{
    startWithUsers();
    const auto response = ask<RoomsByRoomIdsResponse>(
        m_moderator.client, RoomsByRoomIdsRequest(Request::nextRequestId(), FlatSet<qint64>{10, 11, 99}));
    ASSERT_NE(response, nullptr);
    EXPECT_EQ(response->rooms().roomIds(), (FlatSet<qint64>{10}));
    EXPECT_EQ(response->userToRoomRelations().roomIds(), (FlatSet<qint64>{10}));
    EXPECT_EQ(response->userToRoomRelations().userIds(), (FlatSet<qint64>{1, 3, 5}));

    const auto member = ask<RoomsByRoomIdsResponse>(
        m_member.client, RoomsByRoomIdsRequest(Request::nextRequestId(), FlatSet<qint64>{10, 11}));
    ASSERT_NE(member, nullptr);
    EXPECT_EQ(member->rooms().roomIds(), (FlatSet<qint64>{10, 11}));
    // Three relations for room 10 (users 1, 3 and 5) and one for room 11, the member's own.
    EXPECT_EQ(member->userToRoomRelations().size(), 4);
}

}  // namespace
