#include "PermissionChecker.h"

#include "EngineTestSupport.h"
#include "LogCapture.h"
#include "NetworkMessageClasses.h"
#include "ProcessorTestData.h"

#include <QList>
#include <QSharedPointer>
#include <gtest/gtest.h>

using namespace client_server_protocol;
using network_message_processor_impl::PermissionChecker;
using test_support::LogCapture;
using namespace processor_test;

namespace {

struct Case
{
    const char* label;
    QSharedPointer<NetworkMessage> message;
    qint64 requester;
    Permission expected;
};

template <typename T, typename... Args>
QSharedPointer<NetworkMessage> make(Args&&... args)
{
    return QSharedPointer<T>::create(std::forward<Args>(args)...);
}

const Permission granted = Permission::granted();
Permission denied(const QString& reason = QString())
{
    return Permission::denied(reason);
}
const QString adminRequired = QStringLiteral("Admin rights required");
QString notMember(qint64 userId, qint64 roomId)
{
    return QStringLiteral("UserToRoomRelation not found by userId=%1 and roomId=%2.").arg(userId).arg(roomId);
}
QString textNotFound(qint64 textMessageId)
{
    return QStringLiteral("TextMessage not found by textMessageId=%1.").arg(textMessageId);
}
const QString notOwner = QStringLiteral("Requester is not the owner of this text message");

QSharedPointer<NetworkMessage> createText(qint64 roomId, const QString& text, qint64 parentTextMessageId = 0)
{
    return make<CreateTextMessageRequest>(1, roomId, parentTextMessageId, TextMessageType::Regular,
                                          TextMarkupType::TextPlain, text, QByteArray());
}

QSharedPointer<NetworkMessage> createAttachment(qint64 roomId, qint64 textMessageId)
{
    return make<CreateAttachmentRequest>(1, roomId, textMessageId, QStringLiteral("f"), 1);
}

QSharedPointer<NetworkMessage> updateText(qint64 textMessageId, TextMessageType::Value type)
{
    return make<UpdateTextMessageRequest>(1, textMessageId, type, TextMarkupType::TextPlain, QStringLiteral("new"),
                                          QByteArray());
}

class PermissionCheckerTest : public engine_test::EngineTest
{
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        processor_test::TestData::store(engine(), storage());
    }

    Permission check(const NetworkMessage& message, qint64 requester) const
    {
        return PermissionChecker(requester, engine()).checkPermission(message);
    }
};

TEST_F(PermissionCheckerTest, EveryRuleOfTheTable)
{
    const QList<Case> cases = {
        // Always granted, also to a user of no room.
        {"presence statuses", make<PresenceStatusesRequest>(1, FlatSet<qint64>{Member}), Outsider, granted},
        {"unhandled invitation", make<SendInviteRequest>(1, OpenRoom, Outsider), Outsider, granted},

        // Active administrators only.
        {"health, active admin", make<ServerHealthRequest>(1), Admin, granted},
        {"health, suspended admin", make<ServerHealthRequest>(1), SuspendedAdmin, denied(adminRequired)},
        {"health, no admin", make<ServerHealthRequest>(1), Member, denied(adminRequired)},
        {"reset server id, no admin", make<ResetServerIdRequest>(1), Member, denied(adminRequired)},

        // One watcher row per argument form.
        {"attachment id, member", make<AttachmentChunkRequest>(1, MemberFile, 0, 3), Member, granted},
        {"attachment id, outsider", make<AttachmentChunkRequest>(1, MemberFile, 0, 3), Outsider,
         denied(notMember(Outsider, OpenRoom))},
        {"attachment set", make<AttachmentsRequest>(1, FlatSet<qint64>{MemberFile, Missing}), Member,
         denied(QStringLiteral("Attachment not found by attachmentId=%1.").arg(Missing))},
        {"room id", make<LatestTextMessagesInRoomRequest>(1, OpenRoom, 0, 50), Outsider,
         denied(notMember(Outsider, OpenRoom))},
        {"typing, member", make<TypingStateBroadcast>(Member, OpenRoom, true, -1, -1), Member, granted},
        {"typing, outsider", make<TypingStateBroadcast>(Outsider, OpenRoom, true, -1, -1), Outsider, denied()},
        {"requester before the flag", make<SetUserAdminRoleRequest>(1, Admin, false), Admin,
         denied(QStringLiteral("You can't enable or disable the admin role for yourself."))},
        {"requester before the flag, other user", make<SetUserAdminRoleRequest>(1, Member, true), Admin, granted},
        {"all statuses and the new one", make<SetUserStatusRequest>(1, Member, UserStatus(UserStatus::Suspended)),
         Member, denied()},
        {"user and room, the user checked", make<AddUserToPublicRoomRequest>(1, Missing, OpenRoom), Admin,
         denied(QStringLiteral("User is not exists"))},
        {"room, target and flag", make<SetPublicRoomModeratorRequest>(1, OpenRoom, Member, true), Outsider,
         denied(notMember(Outsider, OpenRoom))},
        {"two ids", make<MoveAttachmentToAnotherTextMessageRequest>(1, MemberFile, AdminText), Member, denied()},
        {"no argument", make<CreatePublicRoomRequest>(1, QStringLiteral("new")), Admin, granted},

        // Reading a room and signalling into it take its membership.
        {"text pages, member", make<TextMessagePagesRequest>(1, OpenRoom, 20), Member, granted},
        {"text pages, outsider", make<TextMessagePagesRequest>(1, OpenRoom, 20), Outsider,
         denied(notMember(Outsider, OpenRoom))},
        {"text id map", make<TextMessageIdToLastModifiedRequest>(1, OpenRoom, EntityIdRange(1, 9)), Outsider,
         denied(notMember(Outsider, OpenRoom))},
        {"attachment id map", make<AttachmentIdToLastModifiedRequest>(1, NoFilesRoom, EntityIdRange(1, 9)), Outsider,
         denied(notMember(Outsider, NoFilesRoom))},
        {"key frame", make<KeyFrameForScreenSharingRequiredRequest>(1, OpenRoom, Member), Outsider,
         denied(notMember(Outsider, OpenRoom))},
        {"screen sharing finished, member", make<NotifyScreenSharingFinishedCommand>(OpenRoom), Member, granted},
        {"screen sharing finished, outsider", make<NotifyScreenSharingFinishedCommand>(OpenRoom), Outsider,
         denied(notMember(Outsider, OpenRoom))},

        // Ending a call: a member of its room, who called or whose caller is a member too.
        {"end call, caller", make<EndCallRequest>(1, NoFilesRoom, Member, CallEndReason()), Member, granted},
        {"end call, callee", make<EndCallRequest>(1, OpenRoom, Member, CallEndReason()), Moderator, granted},
        {"end call, outsider", make<EndCallRequest>(1, OpenRoom, Member, CallEndReason()), Outsider,
         denied(notMember(Outsider, OpenRoom))},
        {"end call, outsider as the caller", make<EndCallRequest>(1, OpenRoom, Outsider, CallEndReason()), Outsider,
         denied(notMember(Outsider, OpenRoom))},
        {"end call, caller outside the room", make<EndCallRequest>(1, OpenRoom, Outsider, CallEndReason()), Member,
         denied(notMember(Outsider, OpenRoom))},
        {"end call, caller of another room", make<EndCallRequest>(1, NoFilesRoom, Moderator, CallEndReason()), Member,
         denied(notMember(Moderator, NoFilesRoom))},
        {"room picture, member", make<RoomPictureRequest>(1, NoFilesRoom, 0), Member, granted},
        {"room picture, outsider", make<RoomPictureRequest>(1, NoFilesRoom, 0), Outsider,
         denied(notMember(Outsider, NoFilesRoom))},
        {"checksum progress", make<AttachmentChecksumCalculationProgressBroadcast>(MemberFile, 1), Outsider,
         denied(notMember(Outsider, OpenRoom))},
        {"file info", make<AttachmentFileInfoRequest>(1, MemberFile), Outsider, denied(notMember(Outsider, OpenRoom))},
        {"reaction, member", make<SetTextMessageUserReactionRequest>(1, AdminText, QStringLiteral("+")), Member,
         granted},
        {"reaction, outsider", make<SetTextMessageUserReactionRequest>(1, AdminText, QStringLiteral("+")), Outsider,
         denied(notMember(Outsider, OpenRoom))},
        {"reaction, no message", make<SetTextMessageUserReactionRequest>(1, Missing, QStringLiteral("+")), Member,
         denied(textNotFound(Missing))},

        // Attachments: a message under 15 s old or with an empty text takes them as part of
        // itself (NoFilesRoom refuses files sent into it, not files added to own messages).
        {"attachment at 10 s", createAttachment(NoFilesRoom, TenSecondsText), Member, denied()},
        {"attachment at 15 s", createAttachment(NoFilesRoom, FifteenSecondsText), Member, granted},
        {"attachment, created ahead", createAttachment(NoFilesRoom, AheadText), Member, granted},
        {"attachment, empty text", createAttachment(NoFilesRoom, EmptyText), Member, denied()},
        {"attachment to the last text of one who never wrote", createAttachment(OpenRoom, -1), Moderator,
         denied(textNotFound(-1))},
        {"attachment to another's new text", createAttachment(OpenRoom, AdminText), Member, denied(notOwner)},
        {"attachment to another's new text, moderator", createAttachment(OpenRoom, AdminText), Moderator, granted},
        {"attachment, no message", createAttachment(OpenRoom, Missing), Member, denied(textNotFound(Missing))},

        // New texts: an empty one carries files.
        {"empty text where files are refused", createText(NoFilesRoom, QString()), Member, denied()},
        {"text where files are refused", createText(NoFilesRoom, QStringLiteral("hi")), Member, granted},
        {"empty comment where files are allowed", createText(OpenRoom, QString(), MemberText), Member, granted},
        {"text, outsider", createText(OpenRoom, QStringLiteral("hi")), Outsider, denied()},

        // Edits that keep the type are judged without the type rule.
        {"edit keeping the type", updateText(MemberText, TextMessageType::Regular), Member, granted},
        {"edit changing the type", updateText(MemberText, TextMessageType::Issue), Member, granted},
        {"edit of another's text", updateText(AdminText, TextMessageType::Regular), Member, denied(notOwner)},
        {"edit, no message", updateText(Missing, TextMessageType::Regular), Member, denied(textNotFound(Missing))},

        // Session lists: oneself, or any holder of the administrator flag.
        {"own sessions", make<UserSessionInfosRequest>(1, Member), Member, granted},
        {"another's sessions", make<UserSessionInfosRequest>(1, Outsider), Member, denied()},
        {"another's sessions, admin", make<UserSessionInfosRequest>(1, Member), Admin, granted},
        {"another's sessions, suspended admin", make<UserSessionInfosRequest>(1, Member), SuspendedAdmin, granted},

        {"datagram request", make<UdpPingRequest>(1), Admin, denied(QStringLiteral("Unsupported Protocol"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(check(*c.message, c.requester), c.expected) << c.label;
}

TEST_F(PermissionCheckerTest, TypesTheTableDoesNotListAreRefusedWithAWarning)
{
    const QList<QSharedPointer<NetworkMessage>> messages = {
        make<LoginRequest>(5, QStringLiteral("admin"), QStringLiteral("secret"), ClientType(ClientType::LinuxDesktop),
                           QString(), false),
        make<HandshakeRequest>(),
        make<PresenceStatusChangedEvent>(QMap<qint64, PresenceStatus>{{3, PresenceStatus::Available}}),
        make<TextMessagesResponse>(),
    };
    for (const auto& message : messages) {
        LogCapture log;
        const QString text = QStringLiteral("Unexpected NetworkMessage: ") + message->toString();
        EXPECT_EQ(check(*message, Admin), denied(QStringLiteral("PermissionManager: ") + text)) << text.toStdString();
        EXPECT_EQ(log.messages(QtWarningMsg), QStringList{text});
    }
}

}  // namespace
