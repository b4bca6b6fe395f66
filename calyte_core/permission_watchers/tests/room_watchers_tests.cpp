/*
 * Checks who may moderate, join, leave, clone, read and delete rooms, who may add or remove
 * members and name moderators, and who may set own room flags. Each watcher is built, asked once
 * and dropped, and nothing changes the data after SetUp, so the rows do not depend on one another.
 * The expected values are whole answers with reason and cause. Where several things are wrong at
 * once, a row therefore also fixes which check answers first, and reordering the checks in a
 * watcher can fail rows whose outcome is still a denial.
 */
#include "AddUserToPublicRoomPermissionWatcher.h"
#include "AddUserToPublicRoomsPermissionWatcher.h"
#include "CanUserSelfAddToRoomPermissionWatcher.h"
#include "CanUserSelfRemoveFromRoomPermissionWatcher.h"
#include "ClonePublicRoomPermissionWatcher.h"
#include "DeleteRoomPermissionWatcher.h"
#include "EngineError.h"
#include "LogCapture.h"
#include "ModeratePublicRoomPermissionWatcher.h"
#include "PermissionTestSupport.h"
#include "ReadRoomContentPermissionWatcher.h"
#include "RemoveUserFromPublicRoomPermissionWatcher.h"
#include "SetPublicRoomModeratorPermissionWatcher.h"
#include "SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h"

#include <gtest/gtest.h>

using permission_test::denied;
using permission_test::granted;
using permission_test::PermissionTest;
using permission_test::quoted;
using test_support::LogCapture;

namespace {

// Users: 1 an administrator, 2 to 4 and 6 ordinary, 5 and 9 suspended. Public rooms: 10 (2 its
// only moderator; 1, 3, 5 members), 11 allowing self-adding but not self-removal (2 and 6
// moderators, 3), 12 (9 its moderator, 3), 30 (2 its moderator). Private rooms: 20 (3, 4) and
// 21 (1, 4).
class RoomWatchersTest : public PermissionTest
{
protected:
    void SetUp() override
    {
        PermissionTest::SetUp();
        storeUser(1, true);
        // User 4 is in no public room and so serves as the newcomer in the adding rows. User 6 is
        // there to be a second moderator.
        for (qint64 userId : {2, 3, 4, 6})
            storeUser(userId);
        // One suspended user is a plain member and the other a moderator, so the status is tested
        // apart from the role.
        storeUser(5, false, UserStatus::Suspended);
        storeUser(9, false, UserStatus::Suspended);
        storeRoom(10, RoomType::Public);
        // Both flags are the opposite of what a room with default properties does: room 10 refuses
        // self-adding and allows self-removal, room 11 the reverse. Rows for the two rooms
        // together show that the flags are read.
        RoomProperties selfService;
        selfService.setCanUserSelfAddToThisRoom(true);
        selfService.setCanUserSelfRemoveFromThisRoom(false);
        storeRoom(11, RoomType::Public, selfService);
        storeRoom(12, RoomType::Public);
        storeRoom(30, RoomType::Public);
        storeRoom(20, RoomType::Private);
        storeRoom(21, RoomType::Private);
        // The administrator in this room is a member without the moderator flag. That matters for
        // the last-moderator rows: an administrator among the members does not count as a
        // remaining moderator.
        storeMember(2, 10, true);
        storeMember(1, 10);
        storeMember(3, 10);
        storeMember(5, 10);
        // Two moderators, so that one can be removed or lose the role while another remains.
        storeMember(2, 11, true);
        storeMember(6, 11, true);
        storeMember(3, 11);
        // The only moderator here is suspended, which leaves the room without anyone in an active
        // moderating role.
        storeMember(9, 12, true);
        storeMember(3, 12);
        // Administrator 1 is left out of this room on purpose: the rows with room 30 show what the
        // role allows without membership.
        storeMember(2, 30, true);
        // Two ordinary users, for the rows where a private room has nobody with special rights.
        storeMember(3, 20);
        storeMember(4, 20);
        // Here one side is an administrator. Such a requester passes the check of rights, so the
        // refusal that remains is the one about the room type.
        storeMember(1, 21);
        storeMember(4, 21);
    }
};

}  // namespace

// Covers the questions a user asks about a room as a whole. The administrator role lifts the
// self-adding flag, but moderating and reading still need membership, as the rows for room 30
// show. A moderator may leave room 11 although its flag forbids that to user 3.
TEST_F(RoomWatchersTest, ModerationAndSelfService)
{
    Engine* e = engine();
    // In the private-room rows the requester is a member, so only the room type can be the cause.
    // A missing room is reported differently: moderating, self-adding and cloning give
    // roomNotFound, while reading gives notMember with false, whose display text names the
    // relation. Suspension differs as well: moderating and reading name the status, cloning gives
    // a plain denial. User 1 is already in room 10 and is still granted self-adding, so that
    // watcher does not ask about existing membership.
    expectCases({
        {"moderator", [=] { return ModeratePublicRoomPermissionWatcher(10, 2, e).permission(); }, granted()},
        {"administrator member", [=] { return ModeratePublicRoomPermissionWatcher(10, 1, e).permission(); }, granted()},
        {"member", [=] { return ModeratePublicRoomPermissionWatcher(10, 3, e).permission(); },
         denied(QStringLiteral("Moderator or admin rights required"))},
        {"administrator non-member", [=] { return ModeratePublicRoomPermissionWatcher(30, 1, e).permission(); },
         Permission::notMember(1, 30, true)},
        {"private room", [=] { return ModeratePublicRoomPermissionWatcher(20, 3, e).permission(); },
         denied(QStringLiteral("The meeting room type expected."))},
        {"suspended member", [=] { return ModeratePublicRoomPermissionWatcher(10, 5, e).permission(); },
         denied(QStringLiteral("UserStatus must be active."))},
        {"missing room", [=] { return ModeratePublicRoomPermissionWatcher(99, 2, e).permission(); },
         Permission::roomNotFound(99)},
        {"missing requester", [=] { return ModeratePublicRoomPermissionWatcher(10, 99, e).permission(); },
         Permission::userNotFound(99)},

        {"self-add, flag clear", [=] { return CanUserSelfAddToRoomPermissionWatcher(10, 4, e).permission(); },
         denied()},
        {"self-add, flag set", [=] { return CanUserSelfAddToRoomPermissionWatcher(11, 4, e).permission(); }, granted()},
        {"self-add, administrator", [=] { return CanUserSelfAddToRoomPermissionWatcher(10, 1, e).permission(); },
         granted()},
        {"self-add, private room", [=] { return CanUserSelfAddToRoomPermissionWatcher(20, 4, e).permission(); },
         denied(QStringLiteral("Only RoomType::Public is allowed"))},
        {"self-add, missing room", [=] { return CanUserSelfAddToRoomPermissionWatcher(99, 4, e).permission(); },
         Permission::roomNotFound(99)},
        {"self-removal, default flag",
         [=] { return CanUserSelfRemoveFromRoomPermissionWatcher(10, 3, e).permission(); }, granted()},
        {"self-removal, flag clear", [=] { return CanUserSelfRemoveFromRoomPermissionWatcher(11, 3, e).permission(); },
         denied()},
        {"self-removal, moderator", [=] { return CanUserSelfRemoveFromRoomPermissionWatcher(11, 2, e).permission(); },
         granted()},
        {"self-removal, private room",
         [=] { return CanUserSelfRemoveFromRoomPermissionWatcher(20, 3, e).permission(); },
         denied(QStringLiteral("Only RoomType::Public is allowed"))},

        {"clone", [=] { return ClonePublicRoomPermissionWatcher(10, 3, e).permission(); }, granted()},
        {"clone private", [=] { return ClonePublicRoomPermissionWatcher(20, 3, e).permission(); },
         denied(QStringLiteral("Only Public room can be cloned"))},
        {"clone by a non-member", [=] { return ClonePublicRoomPermissionWatcher(10, 4, e).permission(); },
         Permission::notMember(4, 10, true)},
        {"clone missing", [=] { return ClonePublicRoomPermissionWatcher(99, 3, e).permission(); },
         Permission::roomNotFound(99)},
        {"clone by a suspended member", [=] { return ClonePublicRoomPermissionWatcher(10, 5, e).permission(); },
         denied()},

        {"read", [=] { return ReadRoomContentPermissionWatcher(10, 3, e).permission(); }, granted()},
        {"read, administrator non-member", [=] { return ReadRoomContentPermissionWatcher(30, 1, e).permission(); },
         Permission::notMember(1, 30, true)},
        {"read, missing room", [=] { return ReadRoomContentPermissionWatcher(99, 3, e).permission(); },
         Permission::notMember(3, 99, false)},
        {"read, suspended member", [=] { return ReadRoomContentPermissionWatcher(10, 5, e).permission(); },
         denied(QStringLiteral("UserStatus must be active."))},
    });
}

// The arguments are target, room and requester, in this order. Adding oneself means target and
// requester are equal, and only then does the room's self-adding flag help. An administrator may
// add to room 30 without being a member, although moderating that room is refused.
TEST_F(RoomWatchersTest, AddingAndRemovingMembers)
{
    Engine* e = engine();
    // The requester's right is checked before the target: user 4 adding user 6 to room 11 gets the
    // plain denial, although user 6 is already a member there. Moderator 2 passes that check and
    // learns that user 3 is already in room 10. Private rooms work the same way: member 3 gets a
    // plain denial, administrator 1 gets as far as the room type. The optional true at the end
    // skips the check that the target exists, so user 99 is accepted.
    expectCases({
        {"moderator adds", [=] { return AddUserToPublicRoomPermissionWatcher(4, 10, 2, e).permission(); }, granted()},
        {"member adds another", [=] { return AddUserToPublicRoomPermissionWatcher(4, 10, 3, e).permission(); },
         denied()},
        {"self-add allowed", [=] { return AddUserToPublicRoomPermissionWatcher(4, 11, 4, e).permission(); }, granted()},
        {"self-add allowed, another user",
         [=] { return AddUserToPublicRoomPermissionWatcher(6, 11, 4, e).permission(); }, denied()},
        {"self-add not allowed", [=] { return AddUserToPublicRoomPermissionWatcher(4, 10, 4, e).permission(); },
         denied()},
        {"self-add, suspended", [=] { return AddUserToPublicRoomPermissionWatcher(5, 11, 5, e).permission(); },
         denied()},
        {"already a member", [=] { return AddUserToPublicRoomPermissionWatcher(3, 10, 2, e).permission(); },
         denied(QStringLiteral("User is already in Room"))},
        {"missing target", [=] { return AddUserToPublicRoomPermissionWatcher(99, 10, 2, e).permission(); },
         Permission::denied(QStringLiteral("User is not exists"), Permission::Cause::NotFound, QStringLiteral("No user with id 99."))},
        {"missing target, check skipped",
         [=] { return AddUserToPublicRoomPermissionWatcher(99, 10, 2, e, true).permission(); }, granted()},
        {"private room, member", [=] { return AddUserToPublicRoomPermissionWatcher(6, 20, 3, e).permission(); },
         denied()},
        {"private room, administrator", [=] { return AddUserToPublicRoomPermissionWatcher(6, 21, 1, e).permission(); },
         denied(QStringLiteral("RoomType is not Public"))},
        {"administrator non-member", [=] { return AddUserToPublicRoomPermissionWatcher(4, 30, 1, e).permission(); },
         granted()},
        {"administrator, missing room", [=] { return AddUserToPublicRoomPermissionWatcher(4, 99, 1, e).permission(); },
         Permission::denied(QStringLiteral("Room is not exists"), Permission::Cause::NotFound, QStringLiteral("No room with id 99."))},

        // Room 10 comes first and gives its own reason.
        {"several rooms, ascending",
         [=] {
             // User 2 has no role in room 12, which would give a plain denial. The reason of room
             // 10 comes out although 12 is written first, so the rooms are taken in ascending
             // order and the first denial is returned.
             return AddUserToPublicRoomsPermissionWatcher(3, {12, 10}, 2, e).permission();
         },
         denied(QStringLiteral("User is already in Room"))},
        {"several rooms, one denies",
         [=] {
             // Room 10 passes and room 12 denies: a single refusing room is enough to refuse the
             // whole request.
             return AddUserToPublicRoomsPermissionWatcher(4, {10, 12}, 2, e).permission();
         },
         denied()},
        {"several rooms",
         [=] {
             // User 2 moderates both rooms and user 4 is in neither. The row after this one passes
             // no rooms, and then even an ordinary requester is granted, since there is no room to
             // refuse.
             return AddUserToPublicRoomsPermissionWatcher(4, {30, 10}, 2, e).permission();
         },
         granted()},
        {"no rooms", [=] { return AddUserToPublicRoomsPermissionWatcher(4, {}, 3, e).permission(); }, granted()},

        {"last moderator leaves", [=] { return RemoveUserFromPublicRoomPermissionWatcher(2, 10, 2, e).permission(); },
         denied(QStringLiteral("Removing last Moderator from Public Room is forbidden"))},
        {"sole moderator removes a member",
         [=] { return RemoveUserFromPublicRoomPermissionWatcher(3, 10, 2, e).permission(); }, granted()},
        {"second moderator removes the first",
         [=] { return RemoveUserFromPublicRoomPermissionWatcher(2, 11, 6, e).permission(); }, granted()},
        {"member leaves", [=] { return RemoveUserFromPublicRoomPermissionWatcher(3, 10, 3, e).permission(); },
         granted()},
        {"member may not leave", [=] { return RemoveUserFromPublicRoomPermissionWatcher(3, 11, 3, e).permission(); },
         denied()},
        {"member removes the moderator",
         [=] { return RemoveUserFromPublicRoomPermissionWatcher(2, 10, 3, e).permission(); }, denied()},
        {"target not a member", [=] { return RemoveUserFromPublicRoomPermissionWatcher(4, 10, 2, e).permission(); },
         Permission::notMember(4, 10, true)},
    });
}

// Deleting and naming moderators treat an administrator differently: room 30 may be deleted
// without membership, but its moderators may be changed only by someone who belongs to it. In a
// private room either member may delete, while in a public room an ordinary member may not.
TEST_F(RoomWatchersTest, DeletingRoomsAndNamingModerators)
{
    Engine* e = engine();
    // The moderator rows pass room, target, wanted state and requester. Asking for the state the
    // target already has is refused in both directions. Taking the role from user 2 fails in room
    // 10, where nobody else has it, and works in room 11, where user 6 remains. Suspended
    // moderator 9 gets the same reason as a plain member. In room 30 user 2 is also the last
    // moderator, yet the answer is about the requester's missing membership, so that check comes
    // first.
    expectCases({
        {"member of a public room", [=] { return DeleteRoomPermissionWatcher(10, 3, e).permission(); },
         denied(QStringLiteral("Unhandled RoomType:Public"))},
        {"moderator", [=] { return DeleteRoomPermissionWatcher(10, 2, e).permission(); }, granted()},
        {"either member of a private room", [=] { return DeleteRoomPermissionWatcher(20, 4, e).permission(); },
         granted()},
        {"administrator non-member", [=] { return DeleteRoomPermissionWatcher(30, 1, e).permission(); }, granted()},
        {"non-member", [=] { return DeleteRoomPermissionWatcher(20, 2, e).permission(); },
         Permission::notMember(2, 20, true)},
        {"suspended member", [=] { return DeleteRoomPermissionWatcher(10, 5, e).permission(); },
         denied(QStringLiteral("UserStatus must be active."))},
        {"missing requester", [=] { return DeleteRoomPermissionWatcher(10, 99, e).permission(); },
         Permission::userNotFound(99)},
        {"missing room", [=] { return DeleteRoomPermissionWatcher(99, 2, e).permission(); },
         Permission::roomNotFound(99)},

        {"give", [=] { return SetPublicRoomModeratorPermissionWatcher(10, 3, true, 2, e).permission(); }, granted()},
        {"take from the last", [=] { return SetPublicRoomModeratorPermissionWatcher(10, 2, false, 2, e).permission(); },
         denied(QStringLiteral("Cannot disable the last moderator in this room."))},
        {"take from one of two",
         [=] { return SetPublicRoomModeratorPermissionWatcher(11, 2, false, 6, e).permission(); }, granted()},
        {"already moderator", [=] { return SetPublicRoomModeratorPermissionWatcher(10, 2, true, 1, e).permission(); },
         denied(QStringLiteral("The target user is already moderator"))},
        {"already not moderator",
         [=] { return SetPublicRoomModeratorPermissionWatcher(10, 3, false, 2, e).permission(); },
         denied(QStringLiteral("The target user is already not moderator"))},
        {"by a member", [=] { return SetPublicRoomModeratorPermissionWatcher(10, 3, true, 3, e).permission(); },
         denied(QStringLiteral("Room moderator or Admin privilege required"))},
        {"by a suspended moderator",
         [=] { return SetPublicRoomModeratorPermissionWatcher(12, 3, true, 9, e).permission(); },
         denied(QStringLiteral("Room moderator or Admin privilege required"))},
        {"administrator non-member",
         [=] { return SetPublicRoomModeratorPermissionWatcher(30, 2, false, 1, e).permission(); },
         Permission::notMember(1, 30, true)},
        {"private room", [=] { return SetPublicRoomModeratorPermissionWatcher(21, 4, true, 1, e).permission(); },
         denied(QStringLiteral("Cannot set moderator for private room."))},
        {"target not a member", [=] { return SetPublicRoomModeratorPermissionWatcher(10, 4, true, 2, e).permission(); },
         Permission::notMember(4, 10, true)},
    });
}

TEST_F(RoomWatchersTest, OwnRoomFlagsNeedMembershipAndLogTheMissingRecord)
{
    // Opened first, so that the count of zero further down really covers the granted evaluation.
    LogCapture log;
    // User 5 is suspended and still granted: for the own flags of a room membership is enough, and
    // the status is not asked.
    EXPECT_EQ(SetRoomPinnedOrArchivedOrMutedPermissionWatcher(10, 5, engine()).permission(), granted());
    EXPECT_EQ(log.count(), 0);
    // User 4 exists but is not in room 10. The answer is a plain denial without a reason; what was
    // missing shows only in the log.
    EXPECT_EQ(SetRoomPinnedOrArchivedOrMutedPermissionWatcher(10, 4, engine()).permission(), denied());
    EXPECT_EQ(SetRoomPinnedOrArchivedOrMutedPermissionWatcher(99, 3, engine()).permission(), denied());
    // One message for each of the two denials, in the order of evaluation. A missing room is
    // reported as such and not as a missing relation. The whole list is compared, so a watcher
    // that logged twice would fail here.
    EXPECT_EQ(log.messages(QtCriticalMsg),
              QStringList({quoted(EngineError::msgUserToRoomRelationNotFound(4, 10)),
                           quoted(EngineError::msgRoomNotFoundByRoomId(99))}));
}
