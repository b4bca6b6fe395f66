#include "PermissionChecker.h"

#include "AddUserToPublicRoomPermissionWatcher.h"
#include "AddUserToPublicRoomsPermissionWatcher.h"
#include "AdminActionPermissionWatcher.h"
#include "CanCallPermissionWatcher.h"
#include "CanRenewWebApiAccessTokenPermissionWatcher.h"
#include "CanSendNudgePermissionWatcher.h"
#include "ClonePublicRoomPermissionWatcher.h"
#include "CreateAttachmentForExistingTextMessagePermissionWatcher.h"
#include "CreateAttachmentWithNewTextMessagePermissionWatcher.h"
#include "CreatePrivateRoomPermissionWatcher.h"
#include "CreatePublicRoomPermissionWatcher.h"
#include "CreateTextMessagePermissionWatcher.h"
#include "DeleteRoomPermissionWatcher.h"
#include "DeleteTextMessagePermissionWatcher.h"
#include "DownloadAttachmentPermissionWatcher.h"
#include "Engine.h"
#include "EngineError.h"
#include "ModeratePublicRoomPermissionWatcher.h"
#include "MoveAttachmentToAnotherTextMessagePermissionWatcher.h"
#include "NetworkMessageClasses.h"
#include "ReadRoomContentPermissionWatcher.h"
#include "RemoveUserFromPublicRoomPermissionWatcher.h"
#include "RenameOrDeleteAttachmentPermissionWatcher.h"
#include "SearchUserPermissionWatcher.h"
#include "SetIssuePropertyPermissionWatcher.h"
#include "SetPublicRoomModeratorPermissionWatcher.h"
#include "SetRoomPinnedOrArchivedOrMutedPermissionWatcher.h"
#include "SetUserAdminRolePermissionWatcher.h"
#include "SetUserPasswordPermissionWatcher.h"
#include "SetUserStatusPermissionWatcher.h"
#include "ShareScreenPermissionWatcher.h"
#include "TextMessageEngine.h"
#include "UpdateTextMessagePermissionWatcher.h"
#include "UpdateUserProfilePermissionWatcher.h"
#include "UploadAttachmentPermissionWatcher.h"
#include "UserEngine.h"
#include "UserStatus.h"
#include "UserToRoomRelationEngine.h"

#include <QDateTime>
#include <QDebug>

using namespace client_server_protocol;

namespace network_message_processor_impl {

namespace {

// Granted to every logged-in user. Several handlers check rights of their own inside.
#define CALYTE_ALWAYS_GRANTED_TYPES(X)                 \
    X(9, SetUserSessionDiagnosticSettingsRequest)     \
    X(14, PresenceStatusesRequest)                    \
    X(17, UserPicturesChecksumRequest)                \
    X(19, UserPictureRequest)                         \
    X(51, CameraSnapshotBroadcast)                    \
    X(55, TextMessageSummaryChecksumsRequest)         \
    X(61, AttachmentSummaryChecksumsRequest)          \
    X(92, UsersToRoomsChartRequest)                   \
    X(96, RoomsByRoomIdsRequest)                      \
    X(99, UsersByUserIdsRequest)                      \
    X(120, TextMessagesRequest)                       \
    X(147, UserIntercomSummariesRequest)              \
    X(149, PingScoresRequest)                         \
    X(151, PingTimesRequest)                          \
    X(159, LogoutRequest)                             \
    X(163, TransmitSvcVideoFrameRequest)              \
    X(166, SvcVideoFrameEventConfirmationCommand)     \
    X(171, RemoteUserInputEvent)                      \
    X(208, UserThumbnailsRequest)                     \
    X(212, IsUserNameAvailableRequest)                \
    X(223, SetVoIPDeviceTokenRequest)                 \
    X(232, SetTextMessagesReadTimestampsRequest)      \
    X(234, SetPushNotificationEncryptionKeyRequest)   \
    X(236, BasicGlobalPermissionsRequest)             \
    X(248, SendInviteRequest)                         \
    X(251, AcceptInviteRequest)                       \
    X(254, DeclineInviteRequest)                      \
    X(261, SetRemoteControlEnabledRequest)            \
    X(268, SetIdleStateRequest)                       \
    X(270, SetPresenceStatusRequest)                  \
    X(272, SetUserIntercomSummaryRequest)             \
    X(288, DeleteUserSessionRequest)                  \
    X(293, BasicPublicRoomPermissionsRequest)         \
    X(306, BasicPrivateRoomPermissionsRequest)        \
    X(378, TransmitVideoFrameRequest)                 \
    X(385, TextMessageBundleRequest)                  \
    X(387, SetUserPushNotificationOptionsRequest)     \
    X(396, SetClientDeviceTokenRequest)               \
    X(398, FirebaseOptionsRequest)                    \
    X(405, RoomPicturesChecksumRequest)

// Granted to an existing, Active administrator.
#define CALYTE_ADMIN_ONLY_TYPES(X)                    \
    X(90, CreateUserRequest)                         \
    X(105, SetUserNameRequest)                       \
    X(143, ServerHealthRequest)                      \
    X(157, SimulateServerCrashRequest)               \
    X(238, SetBasicGlobalPermissionsRequest)         \
    X(257, ServerCrashReportsRequest)                \
    X(259, DeleteServerCrashReportsRequest)          \
    X(295, SetBasicPublicRoomPermissionsRequest)     \
    X(300, SetPersonalGlobalPermissionsRequest)      \
    X(304, ForceUserToChangeItsPasswordRequest)      \
    X(308, SetBasicPrivateRoomPermissionsRequest)    \
    X(319, DirectoryServerOptionsRequest)            \
    X(321, SetDirectoryServerOptionsRequest)         \
    X(329, ServerPushNotificationOptionsRequest)     \
    X(331, SetServerPushNotificationOptionsRequest)  \
    X(334, TestPushNotificationRequest)              \
    X(336, SmtpServerOptionsRequest)                 \
    X(338, SetSmtpServerOptionsRequest)              \
    X(341, SendTestEmailRequest)                     \
    X(343, UserSelfRegistrationOptionsRequest)       \
    X(345, SetUserSelfRegistrationOptionsRequest)    \
    X(362, ImportUsersRequest)                       \
    X(383, ClearStorageCacheRequest)                 \
    X(412, WebClientOptionsRequest)                  \
    X(414, SetWebClientOptionsRequest)               \
    X(426, ResetServerIdRequest)

// Decided by one watcher, built from the message as its class (r), the requester (u) and the
// engine (e). Reading a room's content, its attachments or its pictures, and the signals sent
// into it, need its membership.
#define CALYTE_WATCHED_TYPES(X)                                                                                   \
    X(39, AppendAttachmentChunkRequest, UploadAttachmentPermissionWatcher(r.attachmentId(), u, e))               \
    X(74, UpdateAttachmentStateRequest, UploadAttachmentPermissionWatcher(r.attachmentId(), u, e))               \
    X(137, SetAttachmentThumbnailRequest, UploadAttachmentPermissionWatcher(r.attachmentId(), u, e))             \
    X(266, SetAttachmentFileChecksumRequest, UploadAttachmentPermissionWatcher(r.attachmentId(), u, e))          \
    X(42, AttachmentChunkRequest, DownloadAttachmentPermissionWatcher(r.attachmentId(), u, e))                   \
    X(110, AttachmentThumbnailRequest, DownloadAttachmentPermissionWatcher(r.attachmentId(), u, e))              \
    X(46, AttachmentChecksumCalculationProgressBroadcast,                                                         \
      DownloadAttachmentPermissionWatcher(r.attachmentId(), u, e))                                                \
    X(76, AttachmentFileInfoRequest, DownloadAttachmentPermissionWatcher(r.attachmentId(), u, e))                \
    X(114, AttachmentsRequest, DownloadAttachmentPermissionWatcher(r.attachmentIds(), u, e))                     \
    X(52, TypingStateBroadcast, CreateTextMessagePermissionWatcher(r.roomId(), false, u, e))                     \
    X(57, TextMessagePagesRequest, ReadRoomContentPermissionWatcher(r.roomId(), u, e))                           \
    X(59, TextMessageIdToLastModifiedRequest, ReadRoomContentPermissionWatcher(r.roomId(), u, e))                \
    X(63, AttachmentPagesRequest, ReadRoomContentPermissionWatcher(r.roomId(), u, e))                            \
    X(65, AttachmentIdToLastModifiedRequest, ReadRoomContentPermissionWatcher(r.roomId(), u, e))                 \
    X(135, NotifyScreenSharingFinishedCommand, ReadRoomContentPermissionWatcher(r.roomId(), u, e))               \
    X(167, LatestTextMessagesInRoomRequest, ReadRoomContentPermissionWatcher(r.roomId(), u, e))                  \
    X(311, KeyFrameForScreenSharingRequiredRequest, ReadRoomContentPermissionWatcher(r.roomId(), u, e))          \
    X(376, TextMessagesInRoomRequest, ReadRoomContentPermissionWatcher(r.roomId(), u, e))                        \
    X(407, RoomPictureRequest, ReadRoomContentPermissionWatcher(r.roomId(), u, e))                               \
    X(107, SetUserPasswordRequest, SetUserPasswordPermissionWatcher(r.userId(), u, e))                           \
    X(172, SetUserProfileFieldsRequest, UpdateUserProfilePermissionWatcher(r.userId(), u, e))                    \
    X(176, SetUserPictureRequest, UpdateUserProfilePermissionWatcher(r.userId(), u, e))                          \
    X(174, SetUserAdminRoleRequest, SetUserAdminRolePermissionWatcher(r.userId(), u, r.isAdmin(), e))            \
    X(178, SetUserStatusRequest,                                                                                  \
      SetUserStatusPermissionWatcher(r.userId(), UserStatus::all(), r.userStatus(), u, e))                        \
    X(180, CreatePublicRoomRequest, CreatePublicRoomPermissionWatcher(u, e))                                     \
    X(182, DeleteRoomRequest, DeleteRoomPermissionWatcher(r.roomId(), u, e))                                     \
    X(360, ClearChatHistoryRequest, DeleteRoomPermissionWatcher(r.roomId(), u, e))                               \
    X(184, RenamePublicRoomRequest, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e))                       \
    X(298, SetSpecificRoomPermissionsRequest, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e))             \
    X(302, SetPersonalRoomPermissionsRequest, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e))             \
    X(364, SetAutoAddNewUsersToRoomRequest, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e))               \
    X(366, SetCanUsersSelfAddToRoomRequest, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e))               \
    X(368, SetCanUsersSelfRemoveFromRoomRequest, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e))          \
    X(410, SetRoomPictureRequest, ModeratePublicRoomPermissionWatcher(r.roomId(), u, e))                         \
    X(186, CreatePrivateRoomRequest, CreatePrivateRoomPermissionWatcher(r.userId(), u, e))                       \
    X(188, SetRoomArchivedRequest, SetRoomPinnedOrArchivedOrMutedPermissionWatcher(r.roomId(), u, e))            \
    X(210, SetRoomPinnedRequest, SetRoomPinnedOrArchivedOrMutedPermissionWatcher(r.roomId(), u, e))              \
    X(241, SetRoomNotificationsMutedRequest, SetRoomPinnedOrArchivedOrMutedPermissionWatcher(r.roomId(), u, e))  \
    X(190, RenameAttachmentRequest, RenameOrDeleteAttachmentPermissionWatcher(r.attachmentId(), u, e))           \
    X(192, DeleteAttachmentRequest, RenameOrDeleteAttachmentPermissionWatcher(r.attachmentId(), u, e))           \
    X(194, SetPublicRoomModeratorRequest,                                                                         \
      SetPublicRoomModeratorPermissionWatcher(r.roomId(), r.targetUserId(), r.isModerator(), u, e))               \
    X(202, DeleteTextMessageRequest, DeleteTextMessagePermissionWatcher(r.textMessageId(), u, e))                \
    X(206, SearchUserRequest, SearchUserPermissionWatcher(u, e))                                                 \
    X(225, AddUserToPublicRoomRequest, AddUserToPublicRoomPermissionWatcher(r.userId(), r.roomId(), u, e, false)) \
    X(227, RemoveUserFromPublicRoomRequest, RemoveUserFromPublicRoomPermissionWatcher(r.userId(), r.roomId(), u, e)) \
    X(229, SendNudgeRequest, CanSendNudgePermissionWatcher(r.roomId(), u, e))                                    \
    X(243, RenewWebApiAccessTokenRequest, CanRenewWebApiAccessTokenPermissionWatcher(r.targetUserId(), u, e))    \
    X(245, SendScreenVideoFrameRequest, ShareScreenPermissionWatcher(r.roomId(), u, e))                          \
    X(264, SetIssueAssigneesRequest, SetIssuePropertyPermissionWatcher(r.textMessageId(), u, e))                 \
    X(278, SetTextMessagePriorityRequest, SetIssuePropertyPermissionWatcher(r.textMessageId(), u, e))            \
    X(280, SetIssueTypeRequest, SetIssuePropertyPermissionWatcher(r.textMessageId(), u, e))                      \
    X(282, SetIssueStatusRequest, SetIssuePropertyPermissionWatcher(r.textMessageId(), u, e))                    \
    X(276, SetTextMessageTypeRequest,                                                                             \
      UpdateTextMessagePermissionWatcher(r.textMessageId(), r.textMessageType(), u, e))                           \
    X(284, SetMeetingDateTimeDurationRequest, UpdateTextMessagePermissionWatcher(r.textMessageId(), u, e))       \
    X(370, ClonePublicRoomRequest, ClonePublicRoomPermissionWatcher(r.roomIdToBeCloned(), u, e))                 \
    X(372, AddUserToPublicRoomsRequest,                                                                           \
      AddUserToPublicRoomsPermissionWatcher(r.userId(), r.roomIds(), u, e, false))                                \
    X(374, MoveAttachmentToAnotherTextMessageRequest,                                                             \
      MoveAttachmentToAnotherTextMessagePermissionWatcher(r.attachmentIdToBeMoved(), r.textMessageIdToMoveInto(), \
                                                          u, e))                                                  \
    X(417, StartOutgoingDialingRequest, CanCallPermissionWatcher(r.roomId(), u, e))                              \
    X(421, AcceptIncomingCallRequest, CanCallPermissionWatcher(r.roomId(), u, e))                                \
    X(428, CancelOutgoingDialingRequest, CanCallPermissionWatcher(r.roomId(), u, e))

#define CALYTE_CHECK_TYPE_NUMBER(number, Name, ...) \
    static_assert(NetworkMessageType::Name == number, #Name " is not type " #number);
CALYTE_ALWAYS_GRANTED_TYPES(CALYTE_CHECK_TYPE_NUMBER)
CALYTE_ADMIN_ONLY_TYPES(CALYTE_CHECK_TYPE_NUMBER)
CALYTE_WATCHED_TYPES(CALYTE_CHECK_TYPE_NUMBER)
#undef CALYTE_CHECK_TYPE_NUMBER

// Within this time after its creation a message still takes attachments as part of itself.
constexpr qint64 NewTextMessageAttachmentWindowMillis = 15000;

}  // namespace

PermissionChecker::PermissionChecker(qint64 userId, Engine* engine)
    : m_userId(userId)
    , m_engine(engine)
{
}

Permission PermissionChecker::checkPermission(const NetworkMessage& message) const
{
    const qint64 u = m_userId;
    Engine* const e = m_engine;
    switch (message.type().value()) {
#define CALYTE_ALWAYS_GRANTED_CASE(number, Name) case NetworkMessageType::Name:
        CALYTE_ALWAYS_GRANTED_TYPES(CALYTE_ALWAYS_GRANTED_CASE)
#undef CALYTE_ALWAYS_GRANTED_CASE
        return Permission::granted();

#define CALYTE_ADMIN_ONLY_CASE(number, Name) case NetworkMessageType::Name:
        CALYTE_ADMIN_ONLY_TYPES(CALYTE_ADMIN_ONLY_CASE)
#undef CALYTE_ADMIN_ONLY_CASE
        return AdminActionPermissionWatcher(u, e).permission();

#define CALYTE_WATCHED_CASE(number, Name, watcher)                          \
    case NetworkMessageType::Name: {                                        \
        [[maybe_unused]] const auto& r = static_cast<const Name&>(message); \
        return watcher.permission();                                        \
    }
        CALYTE_WATCHED_TYPES(CALYTE_WATCHED_CASE)
#undef CALYTE_WATCHED_CASE

    case NetworkMessageType::CreateAttachmentRequest: {
        const auto& r = static_cast<const CreateAttachmentRequest&>(message);
        return createAttachmentPermission(r.roomId(), r.textMessageId());
    }
    case NetworkMessageType::CreateTextMessageRequest: {
        const auto& r = static_cast<const CreateTextMessageRequest&>(message);
        return createTextMessagePermission(r.roomId(), r.parentTextMessageId(), r.textMessageType(), r.text());
    }
    case NetworkMessageType::UpdateTextMessageRequest: {
        const auto& r = static_cast<const UpdateTextMessageRequest&>(message);
        return updateTextMessagePermission(r.textMessageId(), r.textMessageType());
    }
    case NetworkMessageType::EndCallRequest: {
        const auto& r = static_cast<const EndCallRequest&>(message);
        return endCallPermission(r.roomId(), r.callerUserId());
    }
    case NetworkMessageType::UserSessionInfosRequest:
        return userSessionInfosPermission(static_cast<const UserSessionInfosRequest&>(message).userId());
    case NetworkMessageType::SetTextMessageUserReactionRequest:
        return textMessageReactionPermission(
            static_cast<const SetTextMessageUserReactionRequest&>(message).textMessageId());
    case NetworkMessageType::UdpPingRequest:
        // A datagram request; it has no business on a connection.
        return Permission::denied(QStringLiteral("Unsupported Protocol"));
    default:
        return unexpectedMessagePermission(message);
    }
}

Permission PermissionChecker::createAttachmentPermission(qint64 roomId, qint64 textMessageId) const
{
    TextMessageEngine* textMessages = m_engine->textMessageEngine();
    const TextMessage textMessage = textMessageId == -1
                                        ? textMessages->lastTextMessageByUserIdAndRoomId(m_userId, roomId)
                                        : textMessages->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return Permission::denied(EngineError::msgTextMessageNotFoundByTextMessageId(textMessageId));

    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 createdUtcMillis = textMessage.createdUtcMillis();
    const bool isJustCreated =
        createdUtcMillis <= now && now - createdUtcMillis < NewTextMessageAttachmentWindowMillis;
    // Only the author's own new message takes files as part of itself; anybody else attaches to
    // an existing message, which needs the rights to change it.
    if (textMessage.userId() == m_userId && (textMessage.text().isEmpty() || isJustCreated)) {
        return CreateAttachmentWithNewTextMessagePermissionWatcher(textMessage.roomId(), textMessage.isComment(),
                                                                   m_userId, m_engine)
            .permission();
    }
    return CreateAttachmentForExistingTextMessagePermissionWatcher(textMessage.textMessageId(), m_userId, m_engine)
        .permission();
}

Permission PermissionChecker::createTextMessagePermission(qint64 roomId, qint64 parentTextMessageId,
                                                          const TextMessageType& textMessageType,
                                                          const QString& text) const
{
    const bool isComment = TextMessage::isParentTextMessageIdDefined(parentTextMessageId);
    if (text.isEmpty()) {
        // A message that only carries files.
        const Permission filesPermission =
            CreateAttachmentWithNewTextMessagePermissionWatcher(roomId, isComment, m_userId, m_engine).permission();
        if (filesPermission.isDenied())
            return filesPermission;
    }
    return CreateTextMessagePermissionWatcher(roomId, isComment, textMessageType, m_userId, m_engine).permission();
}

Permission PermissionChecker::updateTextMessagePermission(qint64 textMessageId,
                                                          const TextMessageType& textMessageType) const
{
    const TextMessage textMessage = m_engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return Permission::denied(EngineError::msgTextMessageNotFoundByTextMessageId(textMessageId));
    if (textMessage.textMessageType() == textMessageType)
        return UpdateTextMessagePermissionWatcher(textMessageId, m_userId, m_engine).permission();
    return UpdateTextMessagePermissionWatcher(textMessageId, textMessageType, m_userId, m_engine).permission();
}

Permission PermissionChecker::endCallPermission(qint64 roomId, qint64 callerUserId) const
{
    const Permission membership = ReadRoomContentPermissionWatcher(roomId, m_userId, m_engine).permission();
    if (membership.isDenied())
        return membership;
    // No call is kept: one who is not the caller ends as a callee, and the callees of a call are
    // members of its room, as its caller is.
    if (callerUserId != m_userId &&
        m_engine->userToRoomRelationEngine()->findUserToRoomRelationByUserIdAndRoomId(callerUserId, roomId).isNull())
        return Permission::denied(EngineError::msgUserToRoomRelationNotFound(callerUserId, roomId));
    return Permission::granted();
}

Permission PermissionChecker::userSessionInfosPermission(qint64 targetUserId) const
{
    // The administrator flag alone counts here, whatever the status.
    if (targetUserId == m_userId || m_engine->userEngine()->findUserByUserId(m_userId).isAdmin())
        return Permission::granted();
    return Permission::denied();
}

Permission PermissionChecker::textMessageReactionPermission(qint64 textMessageId) const
{
    const TextMessage textMessage = m_engine->textMessageEngine()->findTextMessageByTextMessageId(textMessageId);
    if (textMessage.isNull())
        return Permission::denied(EngineError::msgTextMessageNotFoundByTextMessageId(textMessageId));
    return ReadRoomContentPermissionWatcher(textMessage.roomId(), m_userId, m_engine).permission();
}

Permission PermissionChecker::unexpectedMessagePermission(const NetworkMessage& message) const
{
    const QString text = QStringLiteral("Unexpected NetworkMessage: ") + message.toString();
    qWarning().noquote() << text;
    return Permission::denied(QStringLiteral("PermissionManager: ") + text);
}

}  // namespace network_message_processor_impl
