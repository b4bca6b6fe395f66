/*
 * Runs the watchers for accounts and global rights against one fixed set of users and compares
 * each answer with the expected permission. Every test starts from the records stored in SetUp,
 * and each row builds its own watcher, so rows do not depend on one another. Users are chosen to
 * differ in one decisive trait, such as status, role or a denied right, and most expectations can
 * be read only with that cast in mind. Changing a stored user can therefore shift rows in several
 * tests at once.
 */
#include "AdminActionPermissionWatcher.h"
#include "CanRenewWebApiAccessTokenPermissionWatcher.h"
#include "CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher.h"
#include "CreatePrivateRoomPermissionWatcher.h"
#include "CreatePublicRoomPermissionWatcher.h"
#include "EngineError.h"
#include "PermissionTestSupport.h"
#include "SearchUserPermissionWatcher.h"
#include "SetUserAdminRolePermissionWatcher.h"
#include "SetUserPasswordPermissionWatcher.h"
#include "SetUserStatusPermissionWatcher.h"
#include "UpdateUserProfilePermissionWatcher.h"

#include <gtest/gtest.h>

using permission_test::denied;
using permission_test::granted;
using permission_test::PermissionTest;

namespace {

// Users: 1 and 8 active administrators, 2 ordinary, 3 a suspended administrator, 4 forced to
// change his password without the right to, 5 being deleted, 6 nicknamed "Sam", 7 with every
// personal right denied, 9 suspended and forced to change his password. 2 and 6 share the
// private room 50.
class AccountWatchersTest : public PermissionTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, because the store helpers below work on its storage
        // and engine.
        PermissionTest::SetUp();
        storeUser(1, true);
        storeUser(2);
        storeUser(3, true, UserStatus::Suspended);
        // Shared by users 4 and 9, who then differ only in id and status. That isolates the
        // status: the forced password change is granted to the active 4 and denied to the
        // suspended 9.
        UserProperties forced;
        forced.setUserForcedToChangeItsPassword(true);
        GlobalPermissions noPassword;
        // With the ordinary right denied, only the forced flag can explain why user 4 may set his
        // own password. The same denial is what stops him from renewing his token.
        noPassword.setCanChangePassword(PermissionState::Denied);
        forced.setPersonalGlobalPermissions(noPassword);
        storeUser(4, false, UserStatus::Active, forced);
        storeUser(5, false, UserStatus::DeletionInProgress);
        UserProperties sam;
        // The blanks are deliberate test data: the status message is expected to read "user Sam",
        // without them. User 5 has no nickname and shows up in his message as "user5", the name
        // made by storeUser.
        sam.setNickname(QStringLiteral(" Sam "));
        storeUser(6, false, UserStatus::Active, sam);
        // An active user without any personal global right, so that his denials come from the
        // rights and not from his status.
        UserProperties nothing;
        nothing.setPersonalGlobalPermissions(GlobalPermissions::allDenied());
        storeUser(7, false, UserStatus::Active, nothing);
        // A second active administrator lets user 1 try to give the role to someone who already
        // has it; aimed at himself, the request would meet the rule about one's own role instead.
        storeUser(8, true);
        storeUser(9, false, UserStatus::Suspended, forced);
        // Room and both memberships together make up the existing private chat between 2 and 6.
        // User 8 is left out of it, which makes the pair 8 and 2 the case of a new room.
        storeRoom(50, RoomType::Private);
        storeMember(2, 50);
        storeMember(6, 50);
    }
};

}  // namespace

// Role rows pass the target, the requester and the wanted role: (8, 1, true) is administrator 1
// giving user 8 a role he already has. Status rows pass the target, the current statuses allowed,
// the new status and the requester. User 3 holds the admin flag but is suspended, and is refused
// like an ordinary user. Id 99 is not stored and stands for a missing target.
TEST_F(AccountWatchersTest, AdministrationWatchers)
{
    Engine* e = engine();
    // Allowing all current statuses takes that filter out of play, so the rows using this list
    // test the transition, the target and the requester.
    const QList<UserStatus> all = UserStatus::all();
    expectCases({
        {"admin action", [=] { return AdminActionPermissionWatcher(1, e).permission(); }, granted()},
        {"admin action, suspended administrator", [=] { return AdminActionPermissionWatcher(3, e).permission(); },
         denied(QStringLiteral("Admin rights required"))},
        {"admin action, ordinary user", [=] { return AdminActionPermissionWatcher(2, e).permission(); },
         denied(QStringLiteral("Admin rights required"))},

        {"role of oneself", [=] { return SetUserAdminRolePermissionWatcher(1, 1, false, e).permission(); },
         denied(QStringLiteral("You can't enable or disable the admin role for yourself."))},
        {"role already given", [=] { return SetUserAdminRolePermissionWatcher(8, 1, true, e).permission(); },
         denied(QStringLiteral("The user already is  admin"))},
        {"role already taken", [=] { return SetUserAdminRolePermissionWatcher(2, 1, false, e).permission(); },
         denied(QStringLiteral("The user already is not admin"))},
        {"role given", [=] { return SetUserAdminRolePermissionWatcher(2, 1, true, e).permission(); }, granted()},
        {"role of a missing user", [=] { return SetUserAdminRolePermissionWatcher(99, 1, true, e).permission(); },
         Permission::userNotFound(99)},
        {"role by a suspended administrator",
         [=] { return SetUserAdminRolePermissionWatcher(2, 3, true, e).permission(); }, denied()},
        {"role by an ordinary user", [=] { return SetUserAdminRolePermissionWatcher(6, 2, true, e).permission(); },
         denied()},

        {"status Active to Active",
         [=] { return SetUserStatusPermissionWatcher(6, all, UserStatus::Active, 1, e).permission(); },
         denied(QStringLiteral("Wrong user status transition for user Sam: from Active to Active"))},
        {"status from deletion to Active",
         [=] { return SetUserStatusPermissionWatcher(5, all, UserStatus::Active, 1, e).permission(); },
         denied(QStringLiteral("Wrong user status transition for user user5: from DeletionInProgress to Active"))},
        {"status suspended",
         [=] { return SetUserStatusPermissionWatcher(6, all, UserStatus::Suspended, 1, e).permission(); }, granted()},
        {"status of oneself",
         [=] { return SetUserStatusPermissionWatcher(1, all, UserStatus::Suspended, 1, e).permission(); },
         denied(QStringLiteral("You can't set user status for yourself."))},
        {"status of a missing user",
         [=] { return SetUserStatusPermissionWatcher(99, all, UserStatus::Suspended, 1, e).permission(); },
         Permission::userNotFound(99)},
        {"status not among the allowed",
         [=] {
             // User 6 is Active while the list admits only Suspended, so the denial names his
             // current status, although the same change is granted with the full list.
             return SetUserStatusPermissionWatcher(6, {UserStatus::Suspended}, UserStatus::Suspended, 1, e)
                 .permission();
         },
         denied(QStringLiteral("Wrong current UserStatus: Active"))},
        {"status by an ordinary user",
         [=] { return SetUserStatusPermissionWatcher(6, all, UserStatus::Suspended, 2, e).permission(); }, denied()},
    });
}

// The target comes first and the requester second, so equal ids mean a user acting on himself.
// Three users separate the password rules: 7 lacks the right and is denied, 4 lacks it too but is
// forced to change and is granted, 9 is forced but suspended and is denied. A profile under
// deletion is closed to administrator 1 as well as to its owner 5, with the same reason. A missing
// requester gets a plain denial, a missing profile target userNotFound.
TEST_F(AccountWatchersTest, OwnAccountWatchers)
{
    Engine* e = engine();
    expectCases({
        {"password by an administrator", [=] { return SetUserPasswordPermissionWatcher(2, 1, e).permission(); },
         granted()},
        {"password of another user", [=] { return SetUserPasswordPermissionWatcher(6, 2, e).permission(); }, denied()},
        {"own password", [=] { return SetUserPasswordPermissionWatcher(2, 2, e).permission(); }, granted()},
        {"own password without the right", [=] { return SetUserPasswordPermissionWatcher(7, 7, e).permission(); },
         denied()},
        {"own password, forced", [=] { return SetUserPasswordPermissionWatcher(4, 4, e).permission(); }, granted()},
        {"own password, forced but suspended", [=] { return SetUserPasswordPermissionWatcher(9, 9, e).permission(); },
         denied()},
        {"own password, missing requester", [=] { return SetUserPasswordPermissionWatcher(99, 99, e).permission(); },
         denied()},

        {"own profile", [=] { return UpdateUserProfilePermissionWatcher(2, 2, e).permission(); }, granted()},
        {"own profile, suspended", [=] { return UpdateUserProfilePermissionWatcher(9, 9, e).permission(); }, denied()},
        {"profile by an administrator", [=] { return UpdateUserProfilePermissionWatcher(2, 1, e).permission(); },
         granted()},
        {"profile by a suspended administrator",
         [=] { return UpdateUserProfilePermissionWatcher(2, 3, e).permission(); }, denied()},
        {"profile of another user", [=] { return UpdateUserProfilePermissionWatcher(2, 6, e).permission(); }, denied()},
        {"profile being deleted, administrator",
         [=] { return UpdateUserProfilePermissionWatcher(5, 1, e).permission(); },
         denied(QStringLiteral("User deletion is in progress."))},
        {"profile being deleted, himself", [=] { return UpdateUserProfilePermissionWatcher(5, 5, e).permission(); },
         denied(QStringLiteral("User deletion is in progress."))},
        {"profile of a missing user", [=] { return UpdateUserProfilePermissionWatcher(99, 1, e).permission(); },
         Permission::userNotFound(99)},

        {"token by an administrator", [=] { return CanRenewWebApiAccessTokenPermissionWatcher(2, 1, e).permission(); },
         granted()},
        {"own token", [=] { return CanRenewWebApiAccessTokenPermissionWatcher(2, 2, e).permission(); }, granted()},
        {"token of another user", [=] { return CanRenewWebApiAccessTokenPermissionWatcher(6, 2, e).permission(); },
         denied()},
        // The forced change does not stand in for canChangePassword.
        {"own token without password change",
         [=] { return CanRenewWebApiAccessTokenPermissionWatcher(4, 4, e).permission(); }, denied()},
    });
}

// User 7 is the counterpart to user 2 throughout: the same questions, with every personal right
// denied. The private room rows name the other person first and the requester second. In (7, 7)
// two rules would refuse, and the expected reason shows that the check for oneself wins over the
// missing right; in (2, 7) only the right is left to decide. An id of -1 names no partner and is
// still granted.
TEST_F(AccountWatchersTest, GlobalRightWatchers)
{
    Engine* e = engine();
    expectCases({
        {"search", [=] { return SearchUserPermissionWatcher(2, e).permission(); }, granted()},
        {"search without room rights", [=] { return SearchUserPermissionWatcher(7, e).permission(); }, denied()},
        {"search, suspended administrator", [=] { return SearchUserPermissionWatcher(3, e).permission(); }, denied()},
        {"personal details",
         [=] { return CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(2, e).permission(); }, granted()},
        {"personal details without the right",
         [=] { return CanSeeOtherUsersPropertiesPersonalDetailsPermissionWatcher(7, e).permission(); }, denied()},
        {"public room", [=] { return CreatePublicRoomPermissionWatcher(2, e).permission(); }, granted()},
        {"public room without the right", [=] { return CreatePublicRoomPermissionWatcher(7, e).permission(); },
         denied()},
        {"private room with oneself, before the rights",
         [=] { return CreatePrivateRoomPermissionWatcher(7, 7, e).permission(); },
         denied(QStringLiteral("Private chat with yourself"))},
        {"private room without the right", [=] { return CreatePrivateRoomPermissionWatcher(2, 7, e).permission(); },
         denied()},
        {"private room with nobody named", [=] { return CreatePrivateRoomPermissionWatcher(-1, 2, e).permission(); },
         granted()},
        {"new private room", [=] { return CreatePrivateRoomPermissionWatcher(8, 2, e).permission(); }, granted()},
        // Opened again by its request.
        {"existing private room", [=] { return CreatePrivateRoomPermissionWatcher(6, 2, e).permission(); }, granted()},
    });
}
