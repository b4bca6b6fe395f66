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
#define CALYTE_REQUEST_HANDLERS(X)    \
    X(1, HandshakeRequest, NoLogin)                          \
    X(3, TcpPingRequest, NoLogin)                            \
    X(7, LoginRequest, NoLogin)                              \
    X(17, UserPicturesChecksumRequest, Login)                \
    X(19, UserPictureRequest, Login)                         \
    X(39, AppendAttachmentChunkRequest, Login)               \
    X(42, AttachmentChunkRequest, Login)                     \
    X(55, TextMessageSummaryChecksumsRequest, Login)         \
    X(57, TextMessagePagesRequest, Login)                    \
    X(59, TextMessageIdToLastModifiedRequest, Login)         \
    X(61, AttachmentSummaryChecksumsRequest, Login)          \
    X(63, AttachmentPagesRequest, Login)                     \
    X(65, AttachmentIdToLastModifiedRequest, Login)          \
    X(74, UpdateAttachmentStateRequest, Login)               \
    X(76, AttachmentFileInfoRequest, Login)                  \
    X(78, InitConnectionRequest, NoLogin)                    \
    X(90, CreateUserRequest, Login)                          \
    X(92, UsersToRoomsChartRequest, Login)                   \
    X(96, RoomsByRoomIdsRequest, Login)                      \
    X(99, UsersByUserIdsRequest, Login)                      \
    X(105, SetUserNameRequest, Login)                        \
    X(107, SetUserPasswordRequest, Login)                    \
    X(110, AttachmentThumbnailRequest, Login)                \
    X(112, CreateAttachmentRequest, Login)                   \
    X(114, AttachmentsRequest, Login)                        \
    X(120, TextMessagesRequest, Login)                       \
    X(137, SetAttachmentThumbnailRequest, Login)             \
    X(159, LogoutRequest, Login)                             \
    X(167, LatestTextMessagesInRoomRequest, Login)           \
    X(172, SetUserProfileFieldsRequest, Login)               \
    X(174, SetUserAdminRoleRequest, Login)                   \
    X(176, SetUserPictureRequest, Login)                     \
    X(178, SetUserStatusRequest, Login)                      \
    X(180, CreatePublicRoomRequest, Login)                   \
    X(182, DeleteRoomRequest, Login)                         \
    X(184, RenamePublicRoomRequest, Login)                   \
    X(186, CreatePrivateRoomRequest, Login)                  \
    X(188, SetRoomArchivedRequest, Login)                    \
    X(190, RenameAttachmentRequest, Login)                   \
    X(192, DeleteAttachmentRequest, Login)                   \
    X(194, SetPublicRoomModeratorRequest, Login)             \
    X(198, CreateTextMessageRequest, Login)                  \
    X(200, UpdateTextMessageRequest, Login)                  \
    X(202, DeleteTextMessageRequest, Login)                  \
    X(206, SearchUserRequest, Login)                         \
    X(208, UserThumbnailsRequest, Login)                     \
    X(210, SetRoomPinnedRequest, Login)                      \
    X(212, IsUserNameAvailableRequest, NoLogin)              \
    X(225, AddUserToPublicRoomRequest, Login)                \
    X(227, RemoveUserFromPublicRoomRequest, Login)           \
    X(232, SetTextMessagesReadTimestampsRequest, Login)      \
    X(234, SetPushNotificationEncryptionKeyRequest, Login)   \
    X(236, BasicGlobalPermissionsRequest, Login)             \
    X(238, SetBasicGlobalPermissionsRequest, Login)          \
    X(241, SetRoomNotificationsMutedRequest, Login)          \
    X(243, RenewWebApiAccessTokenRequest, Login)             \
    X(264, SetIssueAssigneesRequest, Login)                  \
    X(266, SetAttachmentFileChecksumRequest, Login)          \
    X(274, SetTextMessageUserReactionRequest, Login)         \
    X(276, SetTextMessageTypeRequest, Login)                 \
    X(278, SetTextMessagePriorityRequest, Login)             \
    X(280, SetIssueTypeRequest, Login)                       \
    X(282, SetIssueStatusRequest, Login)                     \
    X(284, SetMeetingDateTimeDurationRequest, Login)         \
    X(286, UserSessionInfosRequest, Login)                   \
    X(288, DeleteUserSessionRequest, Login)                  \
    X(293, BasicPublicRoomPermissionsRequest, Login)         \
    X(295, SetBasicPublicRoomPermissionsRequest, Login)      \
    X(298, SetSpecificRoomPermissionsRequest, Login)         \
    X(300, SetPersonalGlobalPermissionsRequest, Login)       \
    X(302, SetPersonalRoomPermissionsRequest, Login)         \
    X(304, ForceUserToChangeItsPasswordRequest, Login)       \
    X(306, BasicPrivateRoomPermissionsRequest, Login)        \
    X(308, SetBasicPrivateRoomPermissionsRequest, Login)     \
    X(360, ClearChatHistoryRequest, Login)                   \
    X(362, ImportUsersRequest, Login)                        \
    X(364, SetAutoAddNewUsersToRoomRequest, Login)           \
    X(366, SetCanUsersSelfAddToRoomRequest, Login)           \
    X(368, SetCanUsersSelfRemoveFromRoomRequest, Login)      \
    X(370, ClonePublicRoomRequest, Login)                    \
    X(372, AddUserToPublicRoomsRequest, Login)               \
    X(374, MoveAttachmentToAnotherTextMessageRequest, Login) \
    X(376, TextMessagesInRoomRequest, Login)                 \
    X(385, TextMessageBundleRequest, Login)                  \
    X(387, SetUserPushNotificationOptionsRequest, Login)     \
    X(405, RoomPicturesChecksumRequest, Login)               \
    X(407, RoomPictureRequest, Login)                        \
    X(410, SetRoomPictureRequest, Login)

// The messages that are not requests and are relayed, after the permission check, by a static
// function of their own: Message##Handler::handle(const Message&, CalyteServer*, UserSession*,
// TcpConnection*), which answers or relays by itself. Its header goes into
// RequestHandlerClasses.h as well.
//
// X(type, Message)
#define CALYTE_MESSAGE_RELAYS(X)                             \
    X(46, AttachmentChecksumCalculationProgressBroadcast)
