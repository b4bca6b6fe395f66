#pragma once

// The one list of request handlers. Both tables of RequestHandlerFactory are expanded from it;
// a type may stand on one line only (the expansion is a switch).
//
// X(type, Request, table)
//   type     the type number of the request
//   Request  the request class of client_server_protocol; its handler is the class Request##Handler
//            of network_message_processor_impl, constructed from a const Request&
//   table    NoLogin: served before any login, with user id -1 and no session;
//            Login:   served to a logged-in user after the permission check
//
// Adding a handler: write the class, include its header in RequestHandlerClasses.h and add its
// line here.
#define CALYTE_REQUEST_HANDLERS(X)                            \
    X(1, HandshakeRequest, NoLogin)                           \
    X(3, TcpPingRequest, NoLogin)                             \
    X(7, LoginRequest, NoLogin)                               \
    X(9, SetUserSessionDiagnosticSettingsRequest, Login)      \
    X(14, PresenceStatusesRequest, Login)                     \
    X(17, UserPicturesChecksumRequest, Login)                 \
    X(19, UserPictureRequest, Login)                          \
    X(39, AppendAttachmentChunkRequest, Login)                \
    X(42, AttachmentChunkRequest, Login)                      \
    X(55, TextMessageSummaryChecksumsRequest, Login)          \
    X(57, TextMessagePagesRequest, Login)                     \
    X(59, TextMessageIdToLastModifiedRequest, Login)          \
    X(61, AttachmentSummaryChecksumsRequest, Login)           \
    X(63, AttachmentPagesRequest, Login)                      \
    X(65, AttachmentIdToLastModifiedRequest, Login)           \
    X(74, UpdateAttachmentStateRequest, Login)                \
    X(76, AttachmentFileInfoRequest, Login)                   \
    X(78, InitConnectionRequest, NoLogin)                     \
    X(90, CreateUserRequest, Login)                           \
    X(92, UsersToRoomsChartRequest, Login)                    \
    X(96, RoomsByRoomIdsRequest, Login)                       \
    X(99, UsersByUserIdsRequest, Login)                       \
    X(105, SetUserNameRequest, Login)                         \
    X(107, SetUserPasswordRequest, Login)                     \
    X(110, AttachmentThumbnailRequest, Login)                 \
    X(112, CreateAttachmentRequest, Login)                    \
    X(114, AttachmentsRequest, Login)                         \
    X(120, TextMessagesRequest, Login)                        \
    X(137, SetAttachmentThumbnailRequest, Login)              \
    X(143, ServerHealthRequest, Login)                        \
    X(147, UserIntercomSummariesRequest, Login)               \
    X(149, PingScoresRequest, Login)                          \
    X(151, PingTimesRequest, Login)                           \
    X(157, SimulateServerCrashRequest, Login)                 \
    X(159, LogoutRequest, Login)                              \
    X(163, TransmitSvcVideoFrameRequest, Login)               \
    X(167, LatestTextMessagesInRoomRequest, Login)            \
    X(172, SetUserProfileFieldsRequest, Login)                \
    X(174, SetUserAdminRoleRequest, Login)                    \
    X(176, SetUserPictureRequest, Login)                      \
    X(178, SetUserStatusRequest, Login)                       \
    X(180, CreatePublicRoomRequest, Login)                    \
    X(182, DeleteRoomRequest, Login)                          \
    X(184, RenamePublicRoomRequest, Login)                    \
    X(186, CreatePrivateRoomRequest, Login)                   \
    X(188, SetRoomArchivedRequest, Login)                     \
    X(190, RenameAttachmentRequest, Login)                    \
    X(192, DeleteAttachmentRequest, Login)                    \
    X(194, SetPublicRoomModeratorRequest, Login)              \
    X(198, CreateTextMessageRequest, Login)                   \
    X(200, UpdateTextMessageRequest, Login)                   \
    X(202, DeleteTextMessageRequest, Login)                   \
    X(206, SearchUserRequest, Login)                          \
    X(208, UserThumbnailsRequest, Login)                      \
    X(210, SetRoomPinnedRequest, Login)                       \
    X(212, IsUserNameAvailableRequest, NoLogin)               \
    X(223, SetVoIPDeviceTokenRequest, Login)                  \
    X(225, AddUserToPublicRoomRequest, Login)                 \
    X(227, RemoveUserFromPublicRoomRequest, Login)            \
    X(229, SendNudgeRequest, Login)                           \
    X(232, SetTextMessagesReadTimestampsRequest, Login)       \
    X(234, SetPushNotificationEncryptionKeyRequest, Login)    \
    X(236, BasicGlobalPermissionsRequest, Login)              \
    X(238, SetBasicGlobalPermissionsRequest, Login)           \
    X(241, SetRoomNotificationsMutedRequest, Login)           \
    X(243, RenewWebApiAccessTokenRequest, Login)              \
    X(245, SendScreenVideoFrameRequest, Login)                \
    X(257, ServerCrashReportsRequest, Login)                  \
    X(259, DeleteServerCrashReportsRequest, Login)            \
    X(261, SetRemoteControlEnabledRequest, Login)             \
    X(264, SetIssueAssigneesRequest, Login)                   \
    X(266, SetAttachmentFileChecksumRequest, Login)           \
    X(268, SetIdleStateRequest, Login)                        \
    X(270, SetPresenceStatusRequest, Login)                   \
    X(272, SetUserIntercomSummaryRequest, Login)              \
    X(274, SetTextMessageUserReactionRequest, Login)          \
    X(276, SetTextMessageTypeRequest, Login)                  \
    X(278, SetTextMessagePriorityRequest, Login)              \
    X(280, SetIssueTypeRequest, Login)                        \
    X(282, SetIssueStatusRequest, Login)                      \
    X(284, SetMeetingDateTimeDurationRequest, Login)          \
    X(286, UserSessionInfosRequest, Login)                    \
    X(288, DeleteUserSessionRequest, Login)                   \
    X(293, BasicPublicRoomPermissionsRequest, Login)          \
    X(295, SetBasicPublicRoomPermissionsRequest, Login)       \
    X(298, SetSpecificRoomPermissionsRequest, Login)          \
    X(300, SetPersonalGlobalPermissionsRequest, Login)        \
    X(302, SetPersonalRoomPermissionsRequest, Login)          \
    X(304, ForceUserToChangeItsPasswordRequest, Login)        \
    X(306, BasicPrivateRoomPermissionsRequest, Login)         \
    X(308, SetBasicPrivateRoomPermissionsRequest, Login)      \
    X(311, KeyFrameForScreenSharingRequiredRequest, Login)    \
    X(319, DirectoryServerOptionsRequest, Login)              \
    X(321, SetDirectoryServerOptionsRequest, Login)           \
    X(329, ServerPushNotificationOptionsRequest, Login)       \
    X(331, SetServerPushNotificationOptionsRequest, Login)    \
    X(334, TestPushNotificationRequest, Login)                \
    X(336, SmtpServerOptionsRequest, Login)                   \
    X(338, SetSmtpServerOptionsRequest, Login)                \
    X(341, SendTestEmailRequest, Login)                       \
    X(343, UserSelfRegistrationOptionsRequest, Login)         \
    X(345, SetUserSelfRegistrationOptionsRequest, Login)      \
    X(348, UserSelfRegistrationRequirementsRequest, NoLogin)  \
    X(350, UserSelfRegistrationRequest, NoLogin)              \
    X(352, SendEmailAddressVerificationCodeRequest, NoLogin)  \
    X(354, CheckEmailAddressVerificationCodeRequest, NoLogin) \
    X(360, ClearChatHistoryRequest, Login)                    \
    X(362, ImportUsersRequest, Login)                         \
    X(364, SetAutoAddNewUsersToRoomRequest, Login)            \
    X(366, SetCanUsersSelfAddToRoomRequest, Login)            \
    X(368, SetCanUsersSelfRemoveFromRoomRequest, Login)       \
    X(370, ClonePublicRoomRequest, Login)                     \
    X(372, AddUserToPublicRoomsRequest, Login)                \
    X(374, MoveAttachmentToAnotherTextMessageRequest, Login)  \
    X(376, TextMessagesInRoomRequest, Login)                  \
    X(378, TransmitVideoFrameRequest, Login)                  \
    X(383, ClearStorageCacheRequest, Login)                   \
    X(385, TextMessageBundleRequest, Login)                   \
    X(387, SetUserPushNotificationOptionsRequest, Login)      \
    X(396, SetClientDeviceTokenRequest, Login)                \
    X(398, FirebaseOptionsRequest, Login)                     \
    X(405, RoomPicturesChecksumRequest, Login)                \
    X(407, RoomPictureRequest, Login)                         \
    X(410, SetRoomPictureRequest, Login)                      \
    X(412, WebClientOptionsRequest, Login)                    \
    X(414, SetWebClientOptionsRequest, Login)                 \
    X(417, StartOutgoingDialingRequest, Login)                \
    X(419, EndCallRequest, Login)                             \
    X(421, AcceptIncomingCallRequest, Login)                  \
    X(426, ResetServerIdRequest, Login)                       \
    X(428, CancelOutgoingDialingRequest, Login)

// The messages that are not requests and are relayed, after the permission check, by a static
// function of their own: Message##Handler::handle(const Message&, CalyteServer*, UserSession*,
// TcpConnection*), which answers or relays by itself. Its header goes into
// RequestHandlerClasses.h as well.
//
// X(type, Message)
#define CALYTE_MESSAGE_RELAYS(X)                          \
    X(46, AttachmentChecksumCalculationProgressBroadcast) \
    X(51, CameraSnapshotBroadcast)                        \
    X(52, TypingStateBroadcast)                           \
    X(135, NotifyScreenSharingFinishedCommand)            \
    X(166, SvcVideoFrameEventConfirmationCommand)         \
    X(171, RemoteUserInputEvent)
