/*
 * Checks watchers that outlive a single question: they evaluate again on engine events, emit
 * changed when the answer differs, and can be cloned. Changes made through the engine raise
 * events; a change made directly in the storage stays unnoticed until a later event that the
 * watcher follows. The spies count from their creation to the end of the test, so each expected
 * count includes the steps before it, and inserting or moving a step changes the later numbers.
 */
#include "AddUserToPublicRoomsPermissionWatcher.h"
#include "ClonePublicRoomPermissionWatcher.h"
#include "CreateTextMessagePermissionWatcher.h"
#include "DownloadAttachmentPermissionWatcher.h"
#include "Engine.h"
#include "EngineError.h"
#include "LogCapture.h"
#include "PermissionTestSupport.h"
#include "ReadRoomContentPermissionWatcher.h"
#include "SetPublicRoomModeratorPermissionWatcher.h"
#include "SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h"
#include "SetUserAdminRolePermissionWatcher.h"
#include "SetUserStatusPermissionWatcher.h"
#include "UpdateTextMessagePermissionWatcher.h"
#include "UserToRoomRelation.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using permission_test::denied;
using permission_test::granted;
using permission_test::PermissionTest;
using permission_test::roomPermissionsDenying;
using test_support::LogCapture;
using RP = RoomPermissions;

namespace {

// Users 1 (an administrator), 2 and 3; public room 10 with 2 its moderator and 3; public room 11
// with 3; message 100 by 3 in room 10 with attachment 1000.
class KeptWatchersTest : public PermissionTest
{
protected:
    void SetUp() override
    {
        PermissionTest::SetUp();
        storeUser(1, true);
        storeUser(2);
        storeUser(3);
        storeRoom(10, RoomType::Public);
        storeRoom(11, RoomType::Public);
        // User 2 is the only moderator of room 10; the clone test needs that for its refusal to
        // disable the last moderator.
        storeMember(2, 10, true);
        storeMember(3, 10);
        storeMember(3, 11);
        // User 3 is the author of the message, which is why the editing watchers for user 3 start
        // out granted.
        storeTextMessage(100, 3, 10);
        storeAttachment(1000, 100);
    }
};

}  // namespace

TEST_F(KeptWatchersTest, FollowsTheEngineEventsThatChangeItsAnswer)
{
    ReadRoomContentPermissionWatcher reading(10, 3, engine());
    // The false selects the main thread, the place whose sending right is withdrawn below. The
    // clone test passes true for a discussion.
    CreateTextMessagePermissionWatcher writing(10, false, 3, engine());
    UpdateTextMessagePermissionWatcher editing(100, 3, engine());
    // The spies are attached after construction, so the first evaluation is not counted.
    QSignalSpy readingSpy(&reading, &PermissionWatcher::changed);
    QSignalSpy writingSpy(&writing, &PermissionWatcher::changed);
    QSignalSpy editingSpy(&editing, &PermissionWatcher::changed);
    EXPECT_EQ(reading.permission(), granted());
    EXPECT_EQ(writing.permission(), granted());
    EXPECT_EQ(editing.permission(), granted());

    // A basic right withdrawn: writing changes, reading does not.
    engine()->serverPropertyEngine()->setBasicPublicRoomPermissions(
        roomPermissionsDenying({&RP::setCanSendTextMessagesInMainThread}));
    // One event gives one signal. User 3 is an ordinary member without own restrictions, so the
    // basic level reaches the answer directly.
    EXPECT_EQ(writingSpy.count(), 1);
    EXPECT_EQ(writing.permission(), denied());
    EXPECT_EQ(readingSpy.count(), 0);
    // Editing needs the sending right too.
    EXPECT_EQ(editingSpy.count(), 1);

    engine()->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(3, 10);
    EXPECT_EQ(readingSpy.count(), 1);
    EXPECT_EQ(reading.permission(), Permission::notMember(3, 10, true));
    // Still 1: writing was already a plain denial, and losing the membership gives the same answer
    // again.
    EXPECT_EQ(writingSpy.count(), 1);

    engine()->textMessageEngine()->deleteTextMessageByTextMessageId(100);
    // One signal for the withdrawn right and one for the deleted message; the lost membership in
    // between added none.
    EXPECT_EQ(editingSpy.count(), 2);
    // The missing message now decides, ahead of the lacking right and the lost membership, and the
    // denial carries the not-found cause.
    EXPECT_EQ(editing.permission(), Permission::textMessageNotFound(100));
}

TEST_F(KeptWatchersTest, OwnRoomFlagsFollowOnlyTheRoomsMemberships)
{
    // Opened before the watcher so that messages of every evaluation are caught, although only the
    // last line reads them.
    LogCapture log;
    SetRoomPinnedOrArchivedOrMutedPermissionWatcher watcher(10, 3, engine());
    QSignalSpy spy(&watcher, &PermissionWatcher::changed);
    ASSERT_EQ(watcher.permission(), granted());

    // Deleted through the engine, which raises the event; the same deletion through the storage
    // further down goes unnoticed at first.
    engine()->userToRoomRelationEngine()->deleteUserToRoomRelationByUserIdAndRoomId(3, 10);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(watcher.permission(), denied());
    engine()->userToRoomRelationEngine()->createUserToRoomRelation(engine_test::testRelation(3, 10));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(watcher.permission(), granted());

    // Changed behind the engine's back: events of other rooms and kinds leave the answer alone,
    // an update of any membership of the room evaluates again.
    storage()->userToRoomRelationDao()->deleteUserToRoomRelationByUserIdAndRoomId(3, 10);
    // The membership is already gone from the storage here. If this event or the update in room 11
    // caused an evaluation, the answer would turn to denied and the count would be 3 instead of 2.
    engine()->serverPropertyEngine()->setBasicGlobalPermissions(GlobalPermissions::allDenied());
    engine()->userToRoomRelationEngine()->updateUserToRoomRelation(engine_test::testRelation(3, 11, true));
    EXPECT_EQ(spy.count(), 2);
    // The updated membership is that of user 2, not of the requester, yet the evaluation it causes
    // finds user 3 missing and raises the count from 2 to 3.
    engine()->userToRoomRelationEngine()->updateUserToRoomRelation(engine_test::testRelation(2, 10));
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(watcher.permission(), denied());

    storeMember(3, 10);
    // Another membership event of room 10 is needed for the watcher to see user 3 again.
    engine()->userToRoomRelationEngine()->updateUserToRoomRelation(engine_test::testRelation(2, 10, true));
    // An assertion, because the denial after the room's deletion proves nothing unless the answer
    // was granted before.
    ASSERT_EQ(watcher.permission(), granted());
    engine()->roomEngine()->deleteRoomByRoomId(10);
    EXPECT_EQ(watcher.permission(), denied());
    EXPECT_TRUE(log.contains(QtCriticalMsg, EngineError::msgRoomNotFoundByRoomId(10)));
}

TEST_F(KeptWatchersTest, CloneKeepsClassArgumentsParentAndAnswer)
{
    QObject parent;
    // The originals have no parent, so the vector owns them. Entry order matters: the list of
    // reasons at the end follows it.
    std::vector<std::unique_ptr<PermissionWatcher>> originals;
    originals.emplace_back(new SetUserAdminRolePermissionWatcher(3, 1, true, engine()));
    // The set holds the current statuses from which the change may start. User 3 is active and
    // only Suspended is listed, so the denial names the status found.
    originals.emplace_back(
        new SetUserStatusPermissionWatcher(3, {UserStatus::Suspended}, UserStatus::Active, 1, engine()));
    // User 99 does not exist; the final true skips that check. A clone that lost the flag would be
    // denied instead of granted.
    originals.emplace_back(new AddUserToPublicRoomsPermissionWatcher(99, {10}, 2, engine(), true));
    originals.emplace_back(new ClonePublicRoomPermissionWatcher(10, 3, engine()));
    originals.emplace_back(new SetPublicRoomModeratorPermissionWatcher(10, 2, false, 2, engine()));
    // The same class is built with and without a message type. Message 100 is already regular, so
    // the first is denied and the second granted; a clone that mixed up the two forms would give
    // the wrong answer.
    originals.emplace_back(new UpdateTextMessagePermissionWatcher(100, TextMessageType::Regular, 3, engine()));
    originals.emplace_back(new UpdateTextMessagePermissionWatcher(100, 3, engine()));
    originals.emplace_back(new CreateTextMessagePermissionWatcher(10, true, TextMessageType::Meeting, 3, engine()));
    // Attachment 1000 exists and 5 does not, so the denial naming 5 shows that the whole set was
    // copied.
    originals.emplace_back(new DownloadAttachmentPermissionWatcher(FlatSet<qint64>{1000, 5}, 3, engine()));
    for (const auto& original : originals) {
        // The copy has two owners in name, the smart pointer and the parent. The pointer destroys
        // it at the end of each pass, and a QObject then leaves its parent's list of children, so
        // it is not deleted twice.
        std::unique_ptr<PermissionWatcher> copy(original->clone(&parent));
        const char* className = original->metaObject()->className();
        // Catches a subclass that inherits the clone method of another watcher and so returns the
        // wrong class.
        EXPECT_STREQ(copy->metaObject()->className(), className);
        EXPECT_EQ(copy->parent(), &parent) << className;
        EXPECT_EQ(copy->requesterUserId(), original->requesterUserId()) << className;
        EXPECT_EQ(copy->engine(), engine()) << className;
        // The copy must answer at once, without an engine event to start its first evaluation.
        EXPECT_EQ(copy->permission(), original->permission()) << className;
    }
    // The answers that show the arguments were kept.
    QStringList reasons;
    // Reading the originals is enough, since the loop above has tied each copy's answer to its
    // original's.
    for (const auto& original : originals)
        reasons.append(original->permission().displayText());
    EXPECT_EQ(reasons,
              QStringList({
                  QStringLiteral("Permission granted."),
                  QStringLiteral("Permission denied: Wrong current UserStatus: Active."),
                  QStringLiteral("Permission granted."),
                  QStringLiteral("Permission granted."),
                  QStringLiteral("Permission denied: Cannot disable the last moderator in this room."),
                  QStringLiteral("Permission denied: Text message is already has the same text message type."),
                  QStringLiteral("Permission granted."),
                  QStringLiteral("Permission denied: Creating meetings in discussion is forbidden."),
                  QStringLiteral("Permission denied: ") + EngineError::msgAttachmentNotFoundByAttachmentId(5),
              }));
}
