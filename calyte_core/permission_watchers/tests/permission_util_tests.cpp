/*
 * Checks how the effective rights of a user are worked out from the basic, room and personal
 * levels, and how a denied right then takes the rights that depend on it. The fixture denies a
 * different right on each level, so the denials in a result show which levels were applied. An
 * administrator skips the levels, but an inactive user ends with nothing, and so does a non-member
 * in a room. The last test feeds the dependency step directly, without users or rooms.
 */
#include "Engine.h"
#include "PermissionTestSupport.h"
#include "PermissionUtil.h"

#include <gtest/gtest.h>

using permission_test::PermissionTest;
using permission_test::roomPermissionsDenying;
using RP = RoomPermissions;

namespace {

// Basic rights: public rooms deny canShareScreen, private rooms canSendNudge. Users: 1 an
// administrator, 2 and 3 ordinary, 4 with personal intercom denied in room 10, 5 a suspended
// administrator, 6 suspended. Room 10 public, its specific level denying
// canSendTextMessagesInMainThread: 1, 2, 4, 5, 6 members, 3 its moderator. Room 20 private: 1 and
// 2, 2 with every personal right denied. Room 30 public without members.
class PermissionUtilTest : public PermissionTest
{
protected:
    void SetUp() override
    {
        PermissionTest::SetUp();
        // The two basic levels deny different rights, so a mix-up of room types shows at once:
        // canShareScreen may be missing only in public rooms and canSendNudge only in private
        // ones.
        engine()->serverPropertyEngine()->setBasicPublicRoomPermissions(
            roomPermissionsDenying({&RP::setCanShareScreen}));
        engine()->serverPropertyEngine()->setBasicPrivateRoomPermissions(
            roomPermissionsDenying({&RP::setCanSendNudge}));
        storeUser(1, true);
        storeUser(2);
        storeUser(3);
        storeUser(4);
        // Administrator and suspended at once, to show that the status outweighs the role.
        storeUser(5, true, UserStatus::Suspended);
        storeUser(6, false, UserStatus::Suspended);
        RoomProperties properties;
        // Only one right is set on this object. The rest stay at their default, which takes
        // nothing away from what the basic level grants.
        RoomPermissions specific;
        specific.setCanSendTextMessagesInMainThread(PermissionState::Denied);
        properties.setSpecificRoomPermissions(specific);
        storeRoom(10, RoomType::Public, properties);
        storeRoom(20, RoomType::Private);
        storeRoom(30, RoomType::Public);
        RoomPermissions noIntercom;
        noIntercom.setCanUseIntercom(PermissionState::Denied);
        for (qint64 userId : {1, 2, 5, 6})
            storeMember(userId, 10);
        // The moderator has the same room-specific level above as the other members, yet the
        // expected rights show that it does not bind a moderator.
        storeMember(3, 10, true);
        storeMember(4, 10, false, noIntercom);
        storeMember(1, 20);
        // The strongest personal denial possible. Were the personal level applied in private
        // rooms, user 2 would end with no rights instead of losing only the nudge.
        storeMember(2, 20, false, RoomPermissions::allDenied());
    }
};

}  // namespace

TEST_F(PermissionUtilTest, EffectiveRoomRights)
{
    struct Case
    {
        const char* label;
        qint64 userId;
        qint64 roomId;
        RoomPermissions expected;
    };
    // For user 2 in room 10 the basic level denies screen sharing and the room denies sending in
    // the main thread. That second denial takes five dependants along: editing, attaching, sending
    // files, issues and meetings, so seven rights are denied. User 4 adds the personal intercom
    // denial with its four intercom rights and the recording of meetings, which makes thirteen.
    // Administrator 1 has everything in room 10 despite the basic denial, but nothing in room 30
    // without membership.
    const QList<Case> cases = {
        {"missing user", 99, 10, RP::allDenied()},
        {"missing room", 2, 99, RP::allDenied()},
        {"suspended member", 6, 10, RP::allDenied()},
        {"suspended administrator", 5, 10, RP::allDenied()},
        {"administrator member", 1, 10, RP::allGranted()},
        {"administrator non-member", 1, 30, RP::allDenied()},
        {"non-member", 2, 30, RP::allDenied()},
        // The room's denial of sending in the main thread takes its dependants with it.
        {"member", 2, 10,
         roomPermissionsDenying({&RP::setCanShareScreen, &RP::setCanSendTextMessagesInMainThread,
                                 &RP::setCanEditOrDeleteOwnTextMessagesInMainThread,
                                 &RP::setCanAttachOrDeleteFilesInOwnTextMessagesInMainThread,
                                 &RP::setCanSendFilesIntoRoomInMainThread, &RP::setCanCreateIssues,
                                 &RP::setCanCreateMeetings})},
        {"moderator: the basic level only", 3, 10, roomPermissionsDenying({&RP::setCanShareScreen})},
        {"personal intercom denied", 4, 10,
         roomPermissionsDenying({&RP::setCanShareScreen, &RP::setCanSendTextMessagesInMainThread,
                                 &RP::setCanEditOrDeleteOwnTextMessagesInMainThread,
                                 &RP::setCanAttachOrDeleteFilesInOwnTextMessagesInMainThread,
                                 &RP::setCanSendFilesIntoRoomInMainThread, &RP::setCanCreateIssues,
                                 &RP::setCanCreateMeetings, &RP::setCanUseIntercom, &RP::setCanIntercomListen,
                                 &RP::setCanIntercomTalk, &RP::setCanIntercomWatchVideo, &RP::setCanIntercomStreamVideo,
                                 &RP::setCanRecordMeetings})},
        {"private room: personal levels have no effect", 2, 20, roomPermissionsDenying({&RP::setCanSendNudge})},
        {"private room administrator", 1, 20, RP::allGranted()},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PermissionUtil::finalPersonalRoomPermissions(c.userId, c.roomId, engine()), c.expected) << c.label;
    }
}

TEST_F(PermissionUtilTest, EffectiveGlobalRights)
{
    // Each level denies something of its own: the basic one creating public rooms, the personal
    // one changing the password and creating private rooms. A result that used only one level
    // would miss a denial.
    GlobalPermissions basic = GlobalPermissions::allGranted();
    basic.setCanCreatePublicRoom(PermissionState::Denied);
    engine()->serverPropertyEngine()->setBasicGlobalPermissions(basic);
    GlobalPermissions personal;
    personal.setCanChangePassword(PermissionState::Denied);
    personal.setCanCreatePrivateRoom(PermissionState::Denied);
    UserProperties properties;
    properties.setPersonalGlobalPermissions(personal);
    // Stored here and not in SetUp because no other test needs a user with personal global rights.
    storeUser(7, false, UserStatus::Active, properties);

    // Built by hand as the sum of both levels: three denials that were set and one that follows
    // from them.
    GlobalPermissions expected = GlobalPermissions::allGranted();
    expected.setCanCreatePublicRoom(PermissionState::Denied);
    expected.setCanCreatePrivateRoom(PermissionState::Denied);
    expected.setCanChangePassword(PermissionState::Denied);
    // Set on neither level; it follows from the denied password change.
    expected.setCanRenewWebApiAccessToken(PermissionState::Denied);
    struct Case
    {
        const char* label;
        qint64 userId;
        GlobalPermissions expected;
    };
    // Administrator 1 keeps every right although the basic level was just narrowed, while the
    // suspended administrator 5 gets none.
    const QList<Case> cases = {
        {"missing user", 99, GlobalPermissions::allDenied()},
        {"suspended", 6, GlobalPermissions::allDenied()},
        {"suspended administrator", 5, GlobalPermissions::allDenied()},
        {"administrator", 1, GlobalPermissions::allGranted()},
        // Without the password change no token renewal either.
        {"personal over basic", 7, expected},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PermissionUtil::finalPersonalGlobalPermissions(c.userId, engine()), c.expected) << c.label;
}

// The function takes a plain value and returns one, so neither engine nor storage is needed.
TEST(PermissionUtilConsistencyTest, DependenciesInTheirOrder)
{
    struct Case
    {
        const char* label;
        RoomPermissions input;
        RoomPermissions expected;
    };
    RoomPermissions inherited = RP::allGranted();
    // A right still marked as inherited when it reaches this step counts as denied; it is not left
    // open.
    inherited.setCanSendNudge(PermissionState::Inherited);
    // Denials travel down and not up. Without sending in a discussion, editing, attaching and
    // sending files go too; without editing, only attaching follows and sending stays granted.
    // Unlike the main thread, a discussion does not take issues or meetings along. The intercom
    // right takes its four parts and the recording of meetings. The last row shows that the step
    // does not turn a denial back into a grant.
    const QList<Case> cases = {
        {"inherited is denied", inherited, roomPermissionsDenying({&RP::setCanSendNudge})},
        {"editing main thread", roomPermissionsDenying({&RP::setCanEditOrDeleteOwnTextMessagesInMainThread}),
         roomPermissionsDenying({&RP::setCanEditOrDeleteOwnTextMessagesInMainThread,
                                 &RP::setCanAttachOrDeleteFilesInOwnTextMessagesInMainThread})},
        {"sending in discussion", roomPermissionsDenying({&RP::setCanSendTextMessagesInDiscussion}),
         roomPermissionsDenying(
             {&RP::setCanSendTextMessagesInDiscussion, &RP::setCanEditOrDeleteOwnTextMessagesInDiscussion,
              &RP::setCanAttachOrDeleteFilesInOwnTextMessagesInDiscussion, &RP::setCanSendFilesIntoRoomInDiscussion})},
        {"editing discussion", roomPermissionsDenying({&RP::setCanEditOrDeleteOwnTextMessagesInDiscussion}),
         roomPermissionsDenying({&RP::setCanEditOrDeleteOwnTextMessagesInDiscussion,
                                 &RP::setCanAttachOrDeleteFilesInOwnTextMessagesInDiscussion})},
        {"intercom", roomPermissionsDenying({&RP::setCanUseIntercom}),
         roomPermissionsDenying({&RP::setCanUseIntercom, &RP::setCanIntercomListen, &RP::setCanIntercomTalk,
                                 &RP::setCanIntercomWatchVideo, &RP::setCanIntercomStreamVideo,
                                 &RP::setCanRecordMeetings})},
        {"nothing raised", RP::allDenied(), RP::allDenied()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PermissionUtil::consistentForPermissionWatchers(c.input), c.expected) << c.label;

    // Both rules meet here: the inherited password right counts as denied, and that denial in turn
    // takes the token renewal with it.
    GlobalPermissions global = GlobalPermissions::allGranted();
    global.setCanChangePassword(PermissionState::Inherited);
    GlobalPermissions expected = GlobalPermissions::allGranted();
    expected.setCanChangePassword(PermissionState::Denied);
    expected.setCanRenewWebApiAccessToken(PermissionState::Denied);
    EXPECT_EQ(PermissionUtil::consistentForPermissionWatchers(global), expected);
}
