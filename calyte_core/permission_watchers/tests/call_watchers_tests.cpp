/*
 * Checks the answers about calls, intercom, nudges and screen sharing, and the filter that takes
 * ungranted rooms out of an intercom summary. SetUp stores one set of users, rooms and
 * memberships; the tests then only read it, so their order does not matter. Each table row builds
 * a short-lived watcher over the same engine and pairs its answer with the expected one. Several
 * rows lean on the same membership, so changing one member's rights in SetUp can shift rows in
 * both tests.
 */
#include "CanCallPermissionWatcher.h"
#include "CanSendNudgePermissionWatcher.h"
#include "Engine.h"
#include "IntercomListenPermissionWatcher.h"
#include "IntercomPermissionUtil.h"
#include "IntercomStreamVideoPermissionWatcher.h"
#include "IntercomTalkPermissionWatcher.h"
#include "IntercomWatchVideoPermissionWatcher.h"
#include "PermissionTestSupport.h"
#include "ShareScreenPermissionWatcher.h"

#include <gtest/gtest.h>

using permission_test::denied;
using permission_test::granted;
using permission_test::PermissionTest;
using permission_test::roomPermissionsDenying;
using RP = RoomPermissions;

namespace {

// Basic private-room rights deny canIntercomTalk. Users: 1 and 7 administrators, 2 to 4
// ordinary, 5 no member anywhere. Public room 10 (1, 2, 3 without canIntercomTalk, 4 without
// canUseIntercom but every intercom right granted); public room 30 without members; private
// rooms 21 (1, 2) and 23 (1, 7).
class CallWatchersTest : public PermissionTest
{
protected:
    void SetUp() override
    {
        PermissionTest::SetUp();
        // This denial reaches ordinary users in private rooms but not administrators. It makes a
        // call in room 21 fail because of partner 2, while room 23, with administrators on both
        // sides, passes.
        engine()->serverPropertyEngine()->setBasicPrivateRoomPermissions(
            roomPermissionsDenying({&RP::setCanIntercomTalk}));
        storeUser(1, true);
        storeUser(7, true);
        for (qint64 userId : {2, 3, 4, 5})
            storeUser(userId);
        storeRoom(10, RoomType::Public);
        storeRoom(30, RoomType::Public);
        storeRoom(21, RoomType::Private);
        storeRoom(23, RoomType::Private);
        storeMember(1, 10);
        storeMember(2, 10);
        // Only talk is taken from user 3. The summary test relies on the other three intercom
        // rights staying granted.
        storeMember(3, 10, false, roomPermissionsDenying({&RP::setCanIntercomTalk}));
        // The rights to listen, talk, watch and stream are not denied here, so the "without
        // intercom" rows show that losing canUseIntercom is enough to lose those four.
        storeMember(4, 10, false, roomPermissionsDenying({&RP::setCanUseIntercom}));
        storeMember(1, 21);
        storeMember(2, 21);
        storeMember(1, 23);
        storeMember(7, 23);
    }
};

}  // namespace

TEST_F(CallWatchersTest, CallsNudgesIntercomAndScreens)
{
    Engine* e = engine();
    // A public call asks for the caller's own rights: user 2 is granted although members 3 and 4
    // lack some. A private call also looks at the partner, so administrator 1 is denied in room
    // 21. Nudging and screen sharing do not depend on intercom, hence user 4 is granted both. The
    // last row uses an administrator outside room 30: the role does not replace membership.
    expectCases({
        {"public call, others lacking rights", [=] { return CanCallPermissionWatcher(10, 2, e).permission(); },
         granted()},
        {"public call without talk", [=] { return CanCallPermissionWatcher(10, 3, e).permission(); }, denied()},
        {"public call without intercom", [=] { return CanCallPermissionWatcher(10, 4, e).permission(); }, denied()},
        {"call, non-member", [=] { return CanCallPermissionWatcher(10, 5, e).permission(); }, denied()},
        {"call, missing room", [=] { return CanCallPermissionWatcher(99, 1, e).permission(); }, denied()},
        {"private call, partner without talk", [=] { return CanCallPermissionWatcher(21, 1, e).permission(); },
         denied()},
        {"private call between administrators", [=] { return CanCallPermissionWatcher(23, 1, e).permission(); },
         granted()},

        {"listen", [=] { return IntercomListenPermissionWatcher(10, 2, e).permission(); }, granted()},
        {"talk", [=] { return IntercomTalkPermissionWatcher(10, 2, e).permission(); }, granted()},
        {"watch", [=] { return IntercomWatchVideoPermissionWatcher(10, 2, e).permission(); }, granted()},
        {"stream", [=] { return IntercomStreamVideoPermissionWatcher(10, 2, e).permission(); }, granted()},
        {"listen without intercom", [=] { return IntercomListenPermissionWatcher(10, 4, e).permission(); }, denied()},
        {"talk without intercom", [=] { return IntercomTalkPermissionWatcher(10, 4, e).permission(); }, denied()},
        {"watch without intercom", [=] { return IntercomWatchVideoPermissionWatcher(10, 4, e).permission(); },
         denied()},
        {"stream without intercom", [=] { return IntercomStreamVideoPermissionWatcher(10, 4, e).permission(); },
         denied()},
        {"nudge", [=] { return CanSendNudgePermissionWatcher(10, 4, e).permission(); }, granted()},
        {"nudge, non-member", [=] { return CanSendNudgePermissionWatcher(10, 5, e).permission(); }, denied()},
        {"screen", [=] { return ShareScreenPermissionWatcher(10, 4, e).permission(); }, granted()},
        {"screen, non-member", [=] { return ShareScreenPermissionWatcher(30, 1, e).permission(); }, denied()},
    });
}

TEST_F(CallWatchersTest, IntercomSummaryKeepsTheGrantedRooms)
{
    // User 2 belongs to room 10 only, so each of the four sets shrinks from {10, 30} to {10}.
    const FlatSet<long long> rooms = {10, 30};
    const FlatSet<long long> kept = {10};
    // The user is no member of room 30.
    EXPECT_EQ(IntercomPermissionUtil::removeNonGrantedIntercomSummary(
                  engine(), UserIntercomSummary(2, rooms, rooms, rooms, rooms)),
              UserIntercomSummary(2, kept, kept, kept, kept));
    // The filter only takes away: the empty third set stays empty although user 2 holds every
    // intercom right in room 10.
    const UserIntercomSummary passing(2, kept, kept, {}, kept);
    EXPECT_EQ(IntercomPermissionUtil::removeNonGrantedIntercomSummary(engine(), passing), passing);
    // Each set by its own right: user 3 may listen but not talk.
    EXPECT_EQ(IntercomPermissionUtil::removeNonGrantedIntercomSummary(engine(),
                                                                      UserIntercomSummary(3, kept, kept, kept, kept)),
              UserIntercomSummary(3, kept, {}, kept, kept));
    // A null summary must come back null and not as an empty summary of some user.
    EXPECT_TRUE(IntercomPermissionUtil::removeNonGrantedIntercomSummary(engine(), UserIntercomSummary()).isNull());
}
