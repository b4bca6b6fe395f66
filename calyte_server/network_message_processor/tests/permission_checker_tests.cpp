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
        {"presence statuses", make<PresenceStatusesRequest>(1, FlatSet<qint64>{3}), 4, granted},
        {"unhandled invitation", make<SendInviteRequest>(1, 10, 4), 4, granted},

        // Active administrators only.
        {"health, active admin", make<ServerHealthRequest>(1), 1, granted},
        {"health, suspended admin", make<ServerHealthRequest>(1), 2, denied(adminRequired)},
        {"health, no admin", make<ServerHealthRequest>(1), 3, denied(adminRequired)},
        {"reset server id, no admin", make<ResetServerIdRequest>(1), 3, denied(adminRequired)},

        // One watcher row per argument form.
        {"attachment id, member", make<AttachmentChunkRequest>(1, 200, 0, 3), 3, granted},
        {"attachment id, outsider", make<AttachmentChunkRequest>(1, 200, 0, 3), 4, denied(notMember(4, 10))},
        {"attachment set", make<AttachmentsRequest>(1, FlatSet<qint64>{200, 999}), 3,
         denied(QStringLiteral("Attachment not found by attachmentId=999."))},
        {"room id", make<LatestTextMessagesInRoomRequest>(1, 10, 0, 50), 4, denied(notMember(4, 10))},
        {"typing, member", make<TypingStateBroadcast>(3, 10, true, -1, -1), 3, granted},
        {"typing, outsider", make<TypingStateBroadcast>(4, 10, true, -1, -1), 4, denied()},
        {"requester before the flag", make<SetUserAdminRoleRequest>(1, 1, false), 1,
         denied(QStringLiteral("You can't enable or disable the admin role for yourself."))},
        {"requester before the flag, other user", make<SetUserAdminRoleRequest>(1, 3, true), 1, granted},
        {"all statuses and the new one", make<SetUserStatusRequest>(1, 3, UserStatus(UserStatus::Suspended)), 3,
         denied()},
        {"user and room, the user checked", make<AddUserToPublicRoomRequest>(1, 999, 10), 1,
         denied(QStringLiteral("User is not exists"))},
        {"room, target and flag", make<SetPublicRoomModeratorRequest>(1, 10, 3, true), 4, denied(notMember(4, 10))},
        {"two ids", make<MoveAttachmentToAnotherTextMessageRequest>(1, 200, 104), 3, denied()},
        {"no argument", make<CreatePublicRoomRequest>(1, QStringLiteral("new")), 1, granted},

        // Reading a room and signalling into it take its membership.
        {"text pages, member", make<TextMessagePagesRequest>(1, 10, 20), 3, granted},
        {"text pages, outsider", make<TextMessagePagesRequest>(1, 10, 20), 4, denied(notMember(4, 10))},
        {"text id map", make<TextMessageIdToLastModifiedRequest>(1, 10, EntityIdRange(1, 9)), 4,
         denied(notMember(4, 10))},
        {"attachment id map", make<AttachmentIdToLastModifiedRequest>(1, 11, EntityIdRange(1, 9)), 4,
         denied(notMember(4, 11))},
        {"key frame", make<KeyFrameForScreenSharingRequiredRequest>(1, 10, 3), 4, denied(notMember(4, 10))},
        {"screen sharing finished, member", make<NotifyScreenSharingFinishedCommand>(10), 3, granted},
        {"screen sharing finished, outsider", make<NotifyScreenSharingFinishedCommand>(10), 4,
         denied(notMember(4, 10))},

        // Ending a call: a member of its room, who called or whose caller is a member too.
        {"end call, caller", make<EndCallRequest>(1, 11, 3, CallEndReason()), 3, granted},
        {"end call, callee", make<EndCallRequest>(1, 10, 3, CallEndReason()), 5, granted},
        {"end call, outsider", make<EndCallRequest>(1, 10, 3, CallEndReason()), 4, denied(notMember(4, 10))},
        {"end call, outsider as the caller", make<EndCallRequest>(1, 10, 4, CallEndReason()), 4,
         denied(notMember(4, 10))},
        {"end call, caller outside the room", make<EndCallRequest>(1, 10, 4, CallEndReason()), 3,
         denied(notMember(4, 10))},
        {"end call, caller of another room", make<EndCallRequest>(1, 11, 5, CallEndReason()), 3,
         denied(notMember(5, 11))},
        {"room picture, member", make<RoomPictureRequest>(1, 11, 0), 3, granted},
        {"room picture, outsider", make<RoomPictureRequest>(1, 11, 0), 4, denied(notMember(4, 11))},
        {"checksum progress", make<AttachmentChecksumCalculationProgressBroadcast>(200, 1), 4,
         denied(notMember(4, 10))},
        {"file info", make<AttachmentFileInfoRequest>(1, 200), 4, denied(notMember(4, 10))},
        {"reaction, member", make<SetTextMessageUserReactionRequest>(1, 104, QStringLiteral("+")), 3, granted},
        {"reaction, outsider", make<SetTextMessageUserReactionRequest>(1, 104, QStringLiteral("+")), 4,
         denied(notMember(4, 10))},
        {"reaction, no message", make<SetTextMessageUserReactionRequest>(1, 999, QStringLiteral("+")), 3,
         denied(textNotFound(999))},

        // Attachments: a message under 15 s old or with an empty text takes them as part of
        // itself (room 11 refuses files sent into it, not files added to own messages).
        {"attachment at 10 s", make<CreateAttachmentRequest>(1, 11, 110, QStringLiteral("f"), 1), 3, denied()},
        {"attachment at 15 s", make<CreateAttachmentRequest>(1, 11, 111, QStringLiteral("f"), 1), 3, granted},
        {"attachment, created ahead", make<CreateAttachmentRequest>(1, 11, 112, QStringLiteral("f"), 1), 3, granted},
        {"attachment, empty text", make<CreateAttachmentRequest>(1, 11, 113, QStringLiteral("f"), 1), 3, denied()},
        {"attachment to the last text of one who never wrote",
         make<CreateAttachmentRequest>(1, 10, -1, QStringLiteral("f"), 1), 5, denied(textNotFound(-1))},
        {"attachment to another's new text", make<CreateAttachmentRequest>(1, 10, 104, QStringLiteral("f"), 1), 3,
         denied(notOwner)},
        {"attachment to another's new text, moderator",
         make<CreateAttachmentRequest>(1, 10, 104, QStringLiteral("f"), 1), 5, granted},
        {"attachment, no message", make<CreateAttachmentRequest>(1, 10, 999, QStringLiteral("f"), 1), 3,
         denied(textNotFound(999))},

        // New texts: an empty one carries files.
        {"empty text where files are refused", createText(11, QString()), 3, denied()},
        {"text where files are refused", createText(11, QStringLiteral("hi")), 3, granted},
        {"empty comment where files are allowed", createText(10, QString(), 100), 3, granted},
        {"text, outsider", createText(10, QStringLiteral("hi")), 4, denied()},

        // Edits that keep the type are judged without the type rule.
        {"edit keeping the type", updateText(100, TextMessageType::Regular), 3, granted},
        {"edit changing the type", updateText(100, TextMessageType::Issue), 3, granted},
        {"edit of another's text", updateText(104, TextMessageType::Regular), 3, denied(notOwner)},
        {"edit, no message", updateText(999, TextMessageType::Regular), 3, denied(textNotFound(999))},

        // Session lists: oneself, or any holder of the administrator flag.
        {"own sessions", make<UserSessionInfosRequest>(1, 3), 3, granted},
        {"another's sessions", make<UserSessionInfosRequest>(1, 4), 3, denied()},
        {"another's sessions, admin", make<UserSessionInfosRequest>(1, 3), 1, granted},
        {"another's sessions, suspended admin", make<UserSessionInfosRequest>(1, 3), 2, granted},

        {"datagram request", make<UdpPingRequest>(1), 1, denied(QStringLiteral("Unsupported Protocol"))},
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
        EXPECT_EQ(check(*message, 1), denied(QStringLiteral("PermissionManager: ") + text)) << text.toStdString();
        EXPECT_EQ(log.messages(QtWarningMsg), QStringList{text});
    }
}

}  // namespace
