/*
 * Checks what the permission watchers for text messages and their attachments answer to chosen
 * requesters. The fixture stores one small set of users, rooms, memberships, messages and
 * attachments before each test, so the bare ids in the cases are to be read against that set. Two
 * tests hand tables of label, lambda and expected Permission to expectCases; each lambda builds a
 * watcher for one requester and returns its permission(). A third test captures the log and checks
 * what a watcher writes there besides its answer.
 */
#include "CreateAttachmentForExistingTextMessagePermissionWatcher.h"
#include "CreateAttachmentWithNewTextMessagePermissionWatcher.h"
#include "CreateTextMessagePermissionWatcher.h"
#include "DeleteTextMessagePermissionWatcher.h"
#include "DownloadAttachmentPermissionWatcher.h"
#include "Engine.h"
#include "EngineError.h"
#include "LogCapture.h"
#include "MoveAttachmentToAnotherTextMessagePermissionWatcher.h"
#include "PermissionTestSupport.h"
#include "RenameOrDeleteAttachmentPermissionWatcher.h"
#include "SetIssuePropertyPermissionWatcher.h"
#include "UpdateTextMessagePermissionWatcher.h"
#include "UploadAttachmentPermissionWatcher.h"

#include <gtest/gtest.h>

using permission_test::denied;
using permission_test::granted;
using permission_test::PermissionTest;
using permission_test::quoted;
using permission_test::roomPermissionsDenying;
using test_support::LogCapture;
using RP = RoomPermissions;

namespace {

// Expected when someone edits, deletes or attaches to another user's message with nothing that
// overrides ownership. The upload and rename cases expect the differently worded text below, so
// the two are not interchangeable.
const QString notOwnerOfMessage = QStringLiteral("Requester is not the owner of this text message");
const QString notOwnerOfAttachment = QStringLiteral("The requester user is not the owner of this attachment");

// Users: 1 an administrator, 2 a moderator of 10, 3, 4 and 8 members, 5 no member, 6 a member
// who may not edit his own main-thread messages, 7 a member without the issue rights and
// without files in discussions, 9 a suspended member. Public room 10 (1, 2, 3, 4, 6, 7, 8, 9);
// private room 20 (3, 4). Messages: 100 by 3 and its comment 101 by 3; issue 102 by 6 assigned
// to 8; 103 by 6; 200 by 3 in room 20. Attachments: 1000 on 100, 1001 on 103, 2000 on 200.
class TextMessageWatchersTest : public PermissionTest
{
protected:
    void SetUp() override
    {
        // The base fixture is set up first, then the records follow in the order users, rooms,
        // memberships, messages, attachments, so that whatever a record refers to is stored before
        // it.
        PermissionTest::SetUp();
        // The administrator joins room 10 below but not room 20. The cases on message 200 rely on
        // that gap, so adding him to room 20 would change what they test.
        storeUser(1, true);
        for (qint64 userId : {2, 3, 4, 5, 6, 7, 8})
            storeUser(userId);
        // User 9 still becomes an ordinary member of room 10, so the refusal he gets in the
        // download case comes from his status and not from a missing membership.
        storeUser(9, false, UserStatus::Suspended);
        storeRoom(10, RoomType::Public);
        storeRoom(20, RoomType::Private);
        for (qint64 userId : {1, 3, 4, 8, 9})
            storeMember(userId, 10);
        // The third argument makes user 2 a moderator, and only in room 10; in room 20 he is not
        // even a member, which the download of attachments from both rooms uses.
        storeMember(2, 10, true);
        // Messages 102 and 103 by user 6 are both in the main thread, so this one denial covers
        // them. It lets the cases tell being the author apart from being allowed to edit: he is
        // refused on 103 but may still set the properties of his issue 102.
        RoomPermissions noOwnEdits;
        noOwnEdits.setCanEditOrDeleteOwnTextMessagesInMainThread(PermissionState::Denied);
        storeMember(6, 10, false, noOwnEdits);
        // Three independent denials share user 7. He may not create issues, may not change issue
        // 102, where he is neither author nor assignee, and may not send files in a discussion.
        // Files in the main thread stay allowed, so he is granted an attachment with a new message
        // and denied one with a new comment.
        RoomPermissions noIssues;
        noIssues.setCanCreateIssues(PermissionState::Denied);
        noIssues.setCanChangePropertiesOfUnrelatedIssues(PermissionState::Denied);
        noIssues.setCanSendFilesIntoRoomInDiscussion(PermissionState::Denied);
        storeMember(7, 10, false, noIssues);
        storeMember(3, 20);
        storeMember(4, 20);
        storeTextMessage(100, 3, 10);
        // The fourth argument is the parent message, which puts 101 in the discussion of 100. The
        // case that turns a comment into a meeting needs such a message.
        storeTextMessage(101, 3, 10, 100);
        // The 0 stands where 101 names its parent, so the issue is in the main thread. Author 6,
        // assignee 8 and the unrelated members 4 and 7 give the four different relations to an
        // issue that the cases go through.
        storeTextMessage(102, 6, 10, 0, TextMessageType::Issue, {8});
        storeTextMessage(103, 6, 10);
        storeTextMessage(200, 3, 20);
        // An Attachment holds no user id, so its owner in the cases is the author of its message:
        // 3 for 1000 and 2000, 6 for 1001. The message also decides the room, which is 10 for the
        // first two and 20 for 2000.
        storeAttachment(1000, 100);
        storeAttachment(1001, 103);
        storeAttachment(2000, 200);
    }
};

}  // namespace

// Covers creating, editing and deleting messages and setting issue properties. Some cases also fix
// which rule wins. User 5 is no member, yet a meeting as a comment is refused with the meeting
// text; user 1 is an administrator, yet an unchanged type is still refused. On message 200 the
// same administrator may delete but not edit.
TEST_F(TextMessageWatchersTest, WritingMessages)
{
    Engine* e = engine();
    const TextMessageType meeting = TextMessageType::Meeting;
    const TextMessageType issue = TextMessageType::Issue;
    // The lambdas capture by value, so each holds its own copy of the engine pointer and the type
    // constants, and a watcher is built only when its lambda is called. For a message that is not
    // an issue the outcome depends on the right to edit it: user 4 gets "Issue expected" on 103,
    // while user 3 is granted on his own 100.
    expectCases({
        {"create", [=] { return CreateTextMessagePermissionWatcher(10, false, 3, e).permission(); }, granted()},
        {"create a comment", [=] { return CreateTextMessagePermissionWatcher(10, true, 3, e).permission(); },
         granted()},
        {"create, non-member", [=] { return CreateTextMessagePermissionWatcher(10, false, 5, e).permission(); },
         denied()},
        {"create a meeting", [=] { return CreateTextMessagePermissionWatcher(10, false, meeting, 3, e).permission(); },
         granted()},
        {"create a meeting as a comment",
         [=] { return CreateTextMessagePermissionWatcher(10, true, meeting, 5, e).permission(); },
         denied(QStringLiteral("Creating meetings in discussion is forbidden"))},
        {"create an issue without the right",
         [=] { return CreateTextMessagePermissionWatcher(10, false, issue, 7, e).permission(); }, denied()},

        {"edit own", [=] { return UpdateTextMessagePermissionWatcher(100, 3, e).permission(); }, granted()},
        {"edit another's", [=] { return UpdateTextMessagePermissionWatcher(100, 4, e).permission(); },
         denied(notOwnerOfMessage)},
        {"edit as moderator", [=] { return UpdateTextMessagePermissionWatcher(100, 2, e).permission(); }, granted()},
        {"edit as administrator member", [=] { return UpdateTextMessagePermissionWatcher(100, 1, e).permission(); },
         granted()},
        {"edit as administrator outside the room",
         [=] { return UpdateTextMessagePermissionWatcher(200, 1, e).permission(); }, denied(notOwnerOfMessage)},
        {"edit own without the right", [=] { return UpdateTextMessagePermissionWatcher(103, 6, e).permission(); },
         denied()},
        {"edit missing", [=] { return UpdateTextMessagePermissionWatcher(999, 3, e).permission(); },
         Permission::textMessageNotFound(999)},
        {"same type, administrator",
         [=] { return UpdateTextMessagePermissionWatcher(100, TextMessageType::Regular, 1, e).permission(); },
         denied(QStringLiteral("Text message is already has the same text message type"))},
        {"to a meeting", [=] { return UpdateTextMessagePermissionWatcher(100, meeting, 3, e).permission(); },
         granted()},
        {"comment to a meeting", [=] { return UpdateTextMessagePermissionWatcher(101, meeting, 1, e).permission(); },
         denied(QStringLiteral("Creating meetings in discussion is forbidden"))},
        {"to an issue without the right",
         [=] { return UpdateTextMessagePermissionWatcher(103, issue, 7, e).permission(); }, denied()},

        {"delete own", [=] { return DeleteTextMessagePermissionWatcher(101, 3, e).permission(); }, granted()},
        {"delete another's", [=] { return DeleteTextMessagePermissionWatcher(100, 4, e).permission(); },
         denied(notOwnerOfMessage)},
        {"delete own without the right", [=] { return DeleteTextMessagePermissionWatcher(103, 6, e).permission(); },
         denied()},
        {"delete as administrator outside the room",
         [=] { return DeleteTextMessagePermissionWatcher(200, 1, e).permission(); }, granted()},
        {"delete missing", [=] { return DeleteTextMessagePermissionWatcher(999, 3, e).permission(); },
         Permission::textMessageNotFound(999)},

        {"issue by its author who may not edit",
         [=] { return SetIssuePropertyPermissionWatcher(102, 6, e).permission(); }, granted()},
        {"issue by an assignee", [=] { return SetIssuePropertyPermissionWatcher(102, 8, e).permission(); }, granted()},
        {"issue by an unrelated member", [=] { return SetIssuePropertyPermissionWatcher(102, 4, e).permission(); },
         granted()},
        {"issue by an unrelated member without the right",
         [=] { return SetIssuePropertyPermissionWatcher(102, 7, e).permission(); }, denied()},
        {"regular message, may not edit", [=] { return SetIssuePropertyPermissionWatcher(103, 4, e).permission(); },
         denied(QStringLiteral("Issue expected"))},
        {"regular message, may edit", [=] { return SetIssuePropertyPermissionWatcher(100, 3, e).permission(); },
         granted()},
        {"issue, non-member", [=] { return SetIssuePropertyPermissionWatcher(102, 5, e).permission(); },
         Permission::notMember(5, 10, true)},
        {"issue, missing requester", [=] { return SetIssuePropertyPermissionWatcher(102, 99, e).permission(); },
         Permission::userNotFound(99)},
        {"issue, missing message", [=] { return SetIssuePropertyPermissionWatcher(999, 3, e).permission(); },
         Permission::textMessageNotFound(999)},
    });
}

// Covers adding, uploading, downloading, renaming and moving attachments. An administrator outside
// the room is told here that he is not a member when he attaches to message 200, whereas editing
// that message names ownership. In the move cases the arguments are attachment, target message and
// requester, and both ends count: user 3 may move 1000 to his own 101 but not to 102, which
// belongs to user 6.
TEST_F(TextMessageWatchersTest, AttachmentsOfMessages)
{
    Engine* e = engine();
    expectCases({
        {"with a new message",
         [=] { return CreateAttachmentWithNewTextMessagePermissionWatcher(10, false, 7, e).permission(); }, granted()},
        {"with a new comment without the right",
         [=] { return CreateAttachmentWithNewTextMessagePermissionWatcher(10, true, 7, e).permission(); }, denied()},
        {"with a new message, non-member",
         [=] { return CreateAttachmentWithNewTextMessagePermissionWatcher(10, false, 5, e).permission(); },
         Permission::notMember(5, 10, true)},

        {"to own message",
         [=] { return CreateAttachmentForExistingTextMessagePermissionWatcher(100, 3, e).permission(); }, granted()},
        {"to own message that may not be edited",
         [=] { return CreateAttachmentForExistingTextMessagePermissionWatcher(103, 6, e).permission(); },
         denied(QStringLiteral("Since there is no permission to update a text message, there is no permission to "
                               "add an attachment to it."))},
        {"to another's message",
         [=] { return CreateAttachmentForExistingTextMessagePermissionWatcher(100, 4, e).permission(); },
         denied(notOwnerOfMessage)},
        {"to a message as moderator",
         [=] { return CreateAttachmentForExistingTextMessagePermissionWatcher(100, 2, e).permission(); }, granted()},
        {"to a message as administrator outside the room",
         [=] { return CreateAttachmentForExistingTextMessagePermissionWatcher(200, 1, e).permission(); },
         Permission::notMember(1, 20, true)},
        {"to a missing message",
         [=] { return CreateAttachmentForExistingTextMessagePermissionWatcher(999, 3, e).permission(); },
         Permission::textMessageNotFound(999)},

        {"upload own", [=] { return UploadAttachmentPermissionWatcher(1000, 3, e).permission(); }, granted()},
        {"upload into another's", [=] { return UploadAttachmentPermissionWatcher(1000, 4, e).permission(); },
         denied(notOwnerOfAttachment)},
        {"upload as moderator", [=] { return UploadAttachmentPermissionWatcher(1000, 2, e).permission(); }, granted()},
        {"upload as administrator member", [=] { return UploadAttachmentPermissionWatcher(1000, 1, e).permission(); },
         granted()},
        {"upload, non-member", [=] { return UploadAttachmentPermissionWatcher(1000, 5, e).permission(); }, denied()},
        {"upload missing", [=] { return UploadAttachmentPermissionWatcher(999, 3, e).permission(); },
         Permission::attachmentNotFound(999)},

        {"download one", [=] { return DownloadAttachmentPermissionWatcher(1000, 4, e).permission(); }, granted()},
        // 1000 comes first.
        {"download, non-member",
         [=] {
             // User 5 is in neither room, so either attachment could be refused. The expected room
             // 10 is that of 1000, although 2000 is written first in the braces.
             return DownloadAttachmentPermissionWatcher(FlatSet<qint64>{2000, 1000}, 5, e).permission();
         },
         Permission::notMember(5, 10, true)},
        {"download, member of one room",
         [=] {
             // User 2 passes for 1000 in room 10 and fails for 2000 in room 20; one refusal
             // refuses the whole set, and being a moderator of room 10 does not help in the other
             // room.
             return DownloadAttachmentPermissionWatcher(FlatSet<qint64>{2000, 1000}, 2, e).permission();
         },
         Permission::notMember(2, 20, true)},
        {"download, member of both",
         [=] {
             // User 4 owns neither attachment. Membership of both rooms is enough to download,
             // while uploading into 1000 is refused to the same user.
             return DownloadAttachmentPermissionWatcher(FlatSet<qint64>{2000, 1000}, 4, e).permission();
         },
         granted()},
        {"download, one missing",
         [=] {
             // The 3 is an attachment id that was never stored, not a user. User 4 is a member of
             // the room of 2000, so the missing attachment alone decides the result.
             return DownloadAttachmentPermissionWatcher(FlatSet<qint64>{2000, 3}, 4, e).permission();
         },
         Permission::attachmentNotFound(3)},
        {"download nothing", [=] { return DownloadAttachmentPermissionWatcher(FlatSet<qint64>(), 4, e).permission(); },
         granted()},
        {"download, suspended member", [=] { return DownloadAttachmentPermissionWatcher(1000, 9, e).permission(); },
         denied(QStringLiteral("UserStatus must be active."))},

        {"rename own", [=] { return RenameOrDeleteAttachmentPermissionWatcher(1000, 3, e).permission(); }, granted()},
        {"rename own without the right",
         [=] { return RenameOrDeleteAttachmentPermissionWatcher(1001, 6, e).permission(); }, denied()},
        {"rename another's", [=] { return RenameOrDeleteAttachmentPermissionWatcher(1000, 4, e).permission(); },
         denied(notOwnerOfAttachment)},
        {"rename as moderator", [=] { return RenameOrDeleteAttachmentPermissionWatcher(1000, 2, e).permission(); },
         granted()},
        {"rename missing", [=] { return RenameOrDeleteAttachmentPermissionWatcher(999, 3, e).permission(); },
         Permission::attachmentNotFound(999)},

        {"move between own messages",
         [=] { return MoveAttachmentToAnotherTextMessagePermissionWatcher(1000, 101, 3, e).permission(); }, granted()},
        {"move what may not be deleted",
         [=] { return MoveAttachmentToAnotherTextMessagePermissionWatcher(1001, 100, 6, e).permission(); }, denied()},
        {"move into another's message",
         [=] { return MoveAttachmentToAnotherTextMessagePermissionWatcher(1000, 102, 3, e).permission(); }, denied()},
    });
}

// Repeats the edit of message 200 by the administrator outside room 20, this time to check that
// the missing relation between user and room is also reported in the log.
TEST_F(TextMessageWatchersTest, ModeratorTestOutsideTheRoomLogs)
{
    // The capture has to exist before the watcher runs, or the line would be written before
    // anything collects it.
    LogCapture log;
    EXPECT_EQ(UpdateTextMessagePermissionWatcher(200, 1, engine()).permission(), denied(notOwnerOfMessage));
    // The whole list is compared, so a second critical message would fail the test just as a
    // missing one would.
    EXPECT_EQ(log.messages(QtCriticalMsg), QStringList({quoted(EngineError::msgUserToRoomRelationNotFound(1, 20))}));
}
