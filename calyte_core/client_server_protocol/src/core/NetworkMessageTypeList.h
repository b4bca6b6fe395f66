#pragma once

// The one list of client-server message types. Everything that depends on the set of types is
// expanded from it: the enumeration, name(), fromInt(), all(), the decoder's and the copier's
// dispatch and the error-response table.
//
// X(value, Name, classState, errorForm, answeredRequest)
//   value            the 16-bit type number on the wire
//   Name             the enumerator and the name of the message class of client_server_protocol
//   classState       Built:   the class exists (its header is listed in NetworkMessageClasses.h)
//                    Missing: the class has not been written yet; the type decodes and copies as
//                             a type without a class ("Unhandled case:")
//                    NoClass: not a message type (Unknown and the compression marker)
//   errorForm        ErrorFormOf on a response that answers a refused request with its
//                    (requestId, ResponseError) constructor; NoErrorForm elsewhere
//   answeredRequest  with ErrorFormOf: the request type it answers; "-" elsewhere
//
// Adding a message class: write the class, include its header in NetworkMessageClasses.h and
// turn its line to Built.
#define CALYTE_NETWORK_MESSAGE_TYPES(X) \
    X(    0, Unknown,                                        NoClass, NoErrorForm, -) \
    X(    1, HandshakeRequest,                               Built,   NoErrorForm, -) \
    X(    2, HandshakeResponse,                              Built,   ErrorFormOf, HandshakeRequest) \
    X(    3, TcpPingRequest,                                 Built,   NoErrorForm, -) \
    X(    4, TcpPingResponse,                                Built,   ErrorFormOf, TcpPingRequest) \
    X(    6, InitConnectionResponse,                         Built,   ErrorFormOf, InitConnectionRequest) \
    X(    7, LoginRequest,                                   Built,   NoErrorForm, -) \
    X(    8, LoginResponse,                                  Built,   ErrorFormOf, LoginRequest) \
    X(    9, SetUserSessionDiagnosticSettingsRequest,        Missing, NoErrorForm, -) \
    X(   10, SetUserSessionDiagnosticSettingsResponse,       Missing, ErrorFormOf, SetUserSessionDiagnosticSettingsRequest) \
    X(   14, PresenceStatusesRequest,                        Built,   NoErrorForm, -) \
    X(   15, PresenceStatusesResponse,                       Built,   NoErrorForm, -) \
    X(   16, PresenceStatusChangedEvent,                     Built,   NoErrorForm, -) \
    X(   17, UserPicturesChecksumRequest,                    Built,   NoErrorForm, -) \
    X(   18, UserPicturesChecksumResponse,                   Built,   NoErrorForm, -) \
    X(   19, UserPictureRequest,                             Built,   NoErrorForm, -) \
    X(   20, UserPictureResponse,                            Built,   NoErrorForm, -) \
    X(   29, TextMessageDeletedEvent,                        Missing, NoErrorForm, -) \
    X(   36, AttachmentDeletedEvent,                         Built,   NoErrorForm, -) \
    X(   39, AppendAttachmentChunkRequest,                   Built,   NoErrorForm, -) \
    X(   40, AppendAttachmentChunkResponse,                  Built,   NoErrorForm, -) \
    X(   41, AttachmentUploadProgressEvent,                  Built,   NoErrorForm, -) \
    X(   42, AttachmentChunkRequest,                         Built,   NoErrorForm, -) \
    X(   43, AttachmentChunkResponse,                        Built,   NoErrorForm, -) \
    X(   46, AttachmentChecksumCalculationProgressBroadcast, Built,   NoErrorForm, -) \
    X(   51, CameraSnapshotBroadcast,                        Missing, NoErrorForm, -) \
    X(   52, TypingStateBroadcast,                           Built,   NoErrorForm, -) \
    X(   55, TextMessageSummaryChecksumsRequest,             Missing, NoErrorForm, -) \
    X(   56, TextMessageSummaryChecksumsResponse,            Missing, NoErrorForm, -) \
    X(   57, TextMessagePagesRequest,                        Missing, NoErrorForm, -) \
    X(   58, TextMessagePagesResponse,                       Missing, NoErrorForm, -) \
    X(   59, TextMessageIdToLastModifiedRequest,             Missing, NoErrorForm, -) \
    X(   60, TextMessageIdToLastModifiedResponse,            Missing, NoErrorForm, -) \
    X(   61, AttachmentSummaryChecksumsRequest,              Missing, NoErrorForm, -) \
    X(   62, AttachmentSummaryChecksumsResponse,             Missing, NoErrorForm, -) \
    X(   63, AttachmentPagesRequest,                         Missing, NoErrorForm, -) \
    X(   64, AttachmentPagesResponse,                        Missing, NoErrorForm, -) \
    X(   65, AttachmentIdToLastModifiedRequest,              Missing, NoErrorForm, -) \
    X(   66, AttachmentIdToLastModifiedResponse,             Missing, NoErrorForm, -) \
    X(   69, DataSyncRequiredEvent,                          Built,   NoErrorForm, -) \
    X(   70, ServerErrorEvent,                               Built,   NoErrorForm, -) \
    X(   74, UpdateAttachmentStateRequest,                   Built,   NoErrorForm, -) \
    X(   75, UpdateAttachmentStateResponse,                  Built,   ErrorFormOf, UpdateAttachmentStateRequest) \
    X(   76, AttachmentFileInfoRequest,                      Built,   NoErrorForm, -) \
    X(   77, AttachmentFileInfoResponse,                     Built,   NoErrorForm, -) \
    X(   78, InitConnectionRequest,                          Built,   NoErrorForm, -) \
    X(   90, CreateUserRequest,                              Missing, NoErrorForm, -) \
    X(   91, CreateUserResponse,                             Missing, NoErrorForm, -) \
    X(   92, UsersToRoomsChartRequest,                       Missing, NoErrorForm, -) \
    X(   93, UsersToRoomsChartResponse,                      Missing, NoErrorForm, -) \
    X(   96, RoomsByRoomIdsRequest,                          Missing, NoErrorForm, -) \
    X(   97, RoomsByRoomIdsResponse,                         Missing, NoErrorForm, -) \
    X(   99, UsersByUserIdsRequest,                          Missing, NoErrorForm, -) \
    X(  100, UsersByUserIdsResponse,                         Missing, NoErrorForm, -) \
    X(  105, SetUserNameRequest,                             Missing, NoErrorForm, -) \
    X(  106, SetUserNameResponse,                            Missing, NoErrorForm, -) \
    X(  107, SetUserPasswordRequest,                         Missing, NoErrorForm, -) \
    X(  108, SetUserPasswordResponse,                        Missing, NoErrorForm, -) \
    X(  110, AttachmentThumbnailRequest,                     Missing, NoErrorForm, -) \
    X(  111, AttachmentThumbnailResponse,                    Missing, NoErrorForm, -) \
    X(  112, CreateAttachmentRequest,                        Built,   NoErrorForm, -) \
    X(  113, CreateAttachmentResponse,                       Built,   NoErrorForm, -) \
    X(  114, AttachmentsRequest,                             Missing, NoErrorForm, -) \
    X(  115, AttachmentsResponse,                            Missing, NoErrorForm, -) \
    X(  116, AttachmentCreatedEvent,                         Built,   NoErrorForm, -) \
    X(  117, AttachmentChangedEvent,                         Built,   NoErrorForm, -) \
    X(  119, TextMessageCreatedEvent,                        Missing, NoErrorForm, -) \
    X(  120, TextMessagesRequest,                            Missing, NoErrorForm, -) \
    X(  121, TextMessagesResponse,                           Missing, NoErrorForm, -) \
    X(  122, TextMessageChangedEvent,                        Missing, NoErrorForm, -) \
    X(  132, UserPictureChangedEvent,                        Built,   NoErrorForm, -) \
    X(  135, NotifyScreenSharingFinishedCommand,             Missing, NoErrorForm, -) \
    X(  136, ScreenSharingFinishedEvent,                     Missing, NoErrorForm, -) \
    X(  137, SetAttachmentThumbnailRequest,                  Missing, NoErrorForm, -) \
    X(  138, SetAttachmentThumbnailResponse,                 Missing, ErrorFormOf, SetAttachmentThumbnailRequest) \
    X(  143, ServerHealthRequest,                            Missing, NoErrorForm, -) \
    X(  144, ServerHealthResponse,                           Missing, NoErrorForm, -) \
    X(  146, UserIntercomSummaryChangedEvent,                Missing, NoErrorForm, -) \
    X(  147, UserIntercomSummariesRequest,                   Missing, NoErrorForm, -) \
    X(  148, UserIntercomSummariesResponse,                  Missing, NoErrorForm, -) \
    X(  149, PingScoresRequest,                              Built,   NoErrorForm, -) \
    X(  150, PingScoresResponse,                             Built,   NoErrorForm, -) \
    X(  151, PingTimesRequest,                               Built,   NoErrorForm, -) \
    X(  152, PingTimesResponse,                              Built,   NoErrorForm, -) \
    X(  153, UdpCryptKeyChangedEvent,                        Built,   NoErrorForm, -) \
    X(  157, SimulateServerCrashRequest,                     Missing, NoErrorForm, -) \
    X(  158, SimulateServerCrashResponse,                    Missing, ErrorFormOf, SimulateServerCrashRequest) \
    X(  159, LogoutRequest,                                  Built,   NoErrorForm, -) \
    X(  160, LogoutResponse,                                 Built,   ErrorFormOf, LogoutRequest) \
    X(  161, TransmitAudioFrameCommand,                      Missing, NoErrorForm, -) \
    X(  162, AudioFrameEvent,                                Missing, NoErrorForm, -) \
    X(  163, TransmitSvcVideoFrameRequest,                   Missing, NoErrorForm, -) \
    X(  164, TransmitSvcVideoFrameResponse,                  Missing, NoErrorForm, -) \
    X(  165, SvcVideoFrameEvent,                             Missing, NoErrorForm, -) \
    X(  166, SvcVideoFrameEventConfirmationCommand,          Missing, NoErrorForm, -) \
    X(  167, LatestTextMessagesInRoomRequest,                Missing, NoErrorForm, -) \
    X(  168, LatestTextMessagesInRoomResponse,               Missing, NoErrorForm, -) \
    X(  171, RemoteUserInputEvent,                           Missing, NoErrorForm, -) \
    X(  172, SetUserProfileFieldsRequest,                    Missing, NoErrorForm, -) \
    X(  173, SetUserProfileFieldsResponse,                   Missing, ErrorFormOf, SetUserProfileFieldsRequest) \
    X(  174, SetUserAdminRoleRequest,                        Missing, NoErrorForm, -) \
    X(  175, SetUserAdminRoleResponse,                       Missing, ErrorFormOf, SetUserAdminRoleRequest) \
    X(  176, SetUserPictureRequest,                          Built,   NoErrorForm, -) \
    X(  177, SetUserPictureResponse,                         Built,   ErrorFormOf, SetUserPictureRequest) \
    X(  178, SetUserStatusRequest,                           Missing, NoErrorForm, -) \
    X(  179, SetUserStatusResponse,                          Missing, ErrorFormOf, SetUserStatusRequest) \
    X(  180, CreatePublicRoomRequest,                        Missing, NoErrorForm, -) \
    X(  181, CreatePublicRoomResponse,                       Missing, ErrorFormOf, CreatePublicRoomRequest) \
    X(  182, DeleteRoomRequest,                              Missing, NoErrorForm, -) \
    X(  183, DeleteRoomResponse,                             Missing, ErrorFormOf, DeleteRoomRequest) \
    X(  184, RenamePublicRoomRequest,                        Missing, NoErrorForm, -) \
    X(  185, RenamePublicRoomResponse,                       Missing, ErrorFormOf, RenamePublicRoomRequest) \
    X(  186, CreatePrivateRoomRequest,                       Missing, NoErrorForm, -) \
    X(  187, CreatePrivateRoomResponse,                      Missing, ErrorFormOf, CreatePrivateRoomRequest) \
    X(  188, SetRoomArchivedRequest,                         Missing, NoErrorForm, -) \
    X(  189, SetRoomArchivedResponse,                        Missing, ErrorFormOf, SetRoomArchivedRequest) \
    X(  190, RenameAttachmentRequest,                        Built,   NoErrorForm, -) \
    X(  191, RenameAttachmentResponse,                       Built,   ErrorFormOf, RenameAttachmentRequest) \
    X(  192, DeleteAttachmentRequest,                        Built,   NoErrorForm, -) \
    X(  193, DeleteAttachmentResponse,                       Built,   ErrorFormOf, DeleteAttachmentRequest) \
    X(  194, SetPublicRoomModeratorRequest,                  Missing, NoErrorForm, -) \
    X(  195, SetPublicRoomModeratorResponse,                 Missing, ErrorFormOf, SetPublicRoomModeratorRequest) \
    X(  198, CreateTextMessageRequest,                       Missing, NoErrorForm, -) \
    X(  199, CreateTextMessageResponse,                      Missing, ErrorFormOf, CreateTextMessageRequest) \
    X(  200, UpdateTextMessageRequest,                       Missing, NoErrorForm, -) \
    X(  201, UpdateTextMessageResponse,                      Missing, ErrorFormOf, UpdateTextMessageRequest) \
    X(  202, DeleteTextMessageRequest,                       Missing, NoErrorForm, -) \
    X(  203, DeleteTextMessageResponse,                      Missing, ErrorFormOf, DeleteTextMessageRequest) \
    X(  206, SearchUserRequest,                              Missing, NoErrorForm, -) \
    X(  207, SearchUserResponse,                             Missing, NoErrorForm, -) \
    X(  208, UserThumbnailsRequest,                          Built,   NoErrorForm, -) \
    X(  209, UserThumbnailsResponse,                         Built,   NoErrorForm, -) \
    X(  210, SetRoomPinnedRequest,                           Missing, NoErrorForm, -) \
    X(  211, SetRoomPinnedResponse,                          Missing, ErrorFormOf, SetRoomPinnedRequest) \
    X(  212, IsUserNameAvailableRequest,                     Built,   NoErrorForm, -) \
    X(  213, IsUserNameAvailableResponse,                    Built,   NoErrorForm, -) \
    X(  223, SetVoIPDeviceTokenRequest,                      Missing, NoErrorForm, -) \
    X(  224, SetVoIPDeviceTokenResponse,                     Missing, ErrorFormOf, SetVoIPDeviceTokenRequest) \
    X(  225, AddUserToPublicRoomRequest,                     Missing, NoErrorForm, -) \
    X(  226, AddUserToPublicRoomResponse,                    Missing, ErrorFormOf, AddUserToPublicRoomRequest) \
    X(  227, RemoveUserFromPublicRoomRequest,                Missing, NoErrorForm, -) \
    X(  228, RemoveUserFromPublicRoomResponse,               Missing, ErrorFormOf, RemoveUserFromPublicRoomRequest) \
    X(  229, SendNudgeRequest,                               Built,   NoErrorForm, -) \
    X(  230, SendNudgeResponse,                              Built,   ErrorFormOf, SendNudgeRequest) \
    X(  231, NudgeEvent,                                     Built,   NoErrorForm, -) \
    X(  232, SetTextMessagesReadTimestampsRequest,           Missing, NoErrorForm, -) \
    X(  233, SetTextMessagesReadTimestampsResponse,          Missing, ErrorFormOf, SetTextMessagesReadTimestampsRequest) \
    X(  234, SetPushNotificationEncryptionKeyRequest,        Built,   NoErrorForm, -) \
    X(  235, SetPushNotificationEncryptionKeyResponse,       Built,   ErrorFormOf, SetPushNotificationEncryptionKeyRequest) \
    X(  236, BasicGlobalPermissionsRequest,                  Missing, NoErrorForm, -) \
    X(  237, BasicGlobalPermissionsResponse,                 Missing, NoErrorForm, -) \
    X(  238, SetBasicGlobalPermissionsRequest,               Missing, NoErrorForm, -) \
    X(  239, SetBasicGlobalPermissionsResponse,              Missing, ErrorFormOf, SetBasicGlobalPermissionsRequest) \
    X(  240, BasicGlobalPermissionsChangedEvent,             Missing, NoErrorForm, -) \
    X(  241, SetRoomNotificationsMutedRequest,               Missing, NoErrorForm, -) \
    X(  242, SetRoomNotificationsMutedResponse,              Missing, ErrorFormOf, SetRoomNotificationsMutedRequest) \
    X(  243, RenewWebApiAccessTokenRequest,                  Built,   NoErrorForm, -) \
    X(  244, RenewWebApiAccessTokenResponse,                 Built,   NoErrorForm, -) \
    X(  245, SendScreenVideoFrameRequest,                    Missing, NoErrorForm, -) \
    X(  246, SendScreenVideoFrameResponse,                   Missing, ErrorFormOf, SendScreenVideoFrameRequest) \
    X(  247, ScreenVideoFrameEvent,                          Missing, NoErrorForm, -) \
    X(  248, SendInviteRequest,                              Missing, NoErrorForm, -) \
    X(  249, SendInviteResponse,                             Missing, ErrorFormOf, SendInviteRequest) \
    X(  250, InviteReceivedEvent,                            Missing, NoErrorForm, -) \
    X(  251, AcceptInviteRequest,                            Missing, NoErrorForm, -) \
    X(  252, AcceptInviteResponse,                           Missing, ErrorFormOf, AcceptInviteRequest) \
    X(  253, InviteAcceptedEvent,                            Missing, NoErrorForm, -) \
    X(  254, DeclineInviteRequest,                           Missing, NoErrorForm, -) \
    X(  255, DeclineInviteResponse,                          Missing, ErrorFormOf, DeclineInviteRequest) \
    X(  256, InviteDeclinedEvent,                            Missing, NoErrorForm, -) \
    X(  257, ServerCrashReportsRequest,                      Missing, NoErrorForm, -) \
    X(  258, ServerCrashReportsResponse,                     Missing, NoErrorForm, -) \
    X(  259, DeleteServerCrashReportsRequest,                Missing, NoErrorForm, -) \
    X(  260, DeleteServerCrashReportsResponse,               Missing, ErrorFormOf, DeleteServerCrashReportsRequest) \
    X(  261, SetRemoteControlEnabledRequest,                 Missing, NoErrorForm, -) \
    X(  262, SetRemoteControlEnabledResponse,                Missing, ErrorFormOf, SetRemoteControlEnabledRequest) \
    X(  263, RemoteControlEnabledEvent,                      Missing, NoErrorForm, -) \
    X(  264, SetIssueAssigneesRequest,                       Missing, NoErrorForm, -) \
    X(  265, SetIssueAssigneesResponse,                      Missing, ErrorFormOf, SetIssueAssigneesRequest) \
    X(  266, SetAttachmentFileChecksumRequest,               Built,   NoErrorForm, -) \
    X(  267, SetAttachmentFileChecksumResponse,              Built,   ErrorFormOf, SetAttachmentFileChecksumRequest) \
    X(  268, SetIdleStateRequest,                            Built,   NoErrorForm, -) \
    X(  269, SetIdleStateResponse,                           Built,   ErrorFormOf, SetIdleStateRequest) \
    X(  270, SetPresenceStatusRequest,                       Built,   NoErrorForm, -) \
    X(  271, SetPresenceStatusResponse,                      Built,   ErrorFormOf, SetPresenceStatusRequest) \
    X(  272, SetUserIntercomSummaryRequest,                  Missing, NoErrorForm, -) \
    X(  273, SetUserIntercomSummaryResponse,                 Missing, ErrorFormOf, SetUserIntercomSummaryRequest) \
    X(  274, SetTextMessageUserReactionRequest,              Missing, NoErrorForm, -) \
    X(  275, SetTextMessageUserReactionResponse,             Missing, ErrorFormOf, SetTextMessageUserReactionRequest) \
    X(  276, SetTextMessageTypeRequest,                      Missing, NoErrorForm, -) \
    X(  277, SetTextMessageTypeResponse,                     Missing, ErrorFormOf, SetTextMessageTypeRequest) \
    X(  278, SetTextMessagePriorityRequest,                  Missing, NoErrorForm, -) \
    X(  279, SetTextMessagePriorityResponse,                 Missing, ErrorFormOf, SetTextMessagePriorityRequest) \
    X(  280, SetIssueTypeRequest,                            Missing, NoErrorForm, -) \
    X(  281, SetIssueTypeResponse,                           Missing, ErrorFormOf, SetIssueTypeRequest) \
    X(  282, SetIssueStatusRequest,                          Missing, NoErrorForm, -) \
    X(  283, SetIssueStatusResponse,                         Missing, ErrorFormOf, SetIssueStatusRequest) \
    X(  284, SetMeetingDateTimeDurationRequest,              Missing, NoErrorForm, -) \
    X(  285, SetMeetingDateTimeDurationResponse,             Missing, ErrorFormOf, SetMeetingDateTimeDurationRequest) \
    X(  286, UserSessionInfosRequest,                        Built,   NoErrorForm, -) \
    X(  287, UserSessionInfosResponse,                       Built,   NoErrorForm, -) \
    X(  288, DeleteUserSessionRequest,                       Built,   NoErrorForm, -) \
    X(  289, DeleteUserSessionResponse,                      Built,   ErrorFormOf, DeleteUserSessionRequest) \
    X(  290, UserSessionCreatedEvent,                        Built,   NoErrorForm, -) \
    X(  291, UserSessionDeletedEvent,                        Built,   NoErrorForm, -) \
    X(  292, UserSessionInfoChangedEvent,                    Built,   NoErrorForm, -) \
    X(  293, BasicPublicRoomPermissionsRequest,              Missing, NoErrorForm, -) \
    X(  294, BasicPublicRoomPermissionsResponse,             Missing, NoErrorForm, -) \
    X(  295, SetBasicPublicRoomPermissionsRequest,           Missing, NoErrorForm, -) \
    X(  296, SetBasicPublicRoomPermissionsResponse,          Missing, ErrorFormOf, SetBasicPublicRoomPermissionsRequest) \
    X(  297, BasicPublicRoomPermissionsChangedEvent,         Missing, NoErrorForm, -) \
    X(  298, SetSpecificRoomPermissionsRequest,              Missing, NoErrorForm, -) \
    X(  299, SetSpecificRoomPermissionsResponse,             Missing, ErrorFormOf, SetSpecificRoomPermissionsRequest) \
    X(  300, SetPersonalGlobalPermissionsRequest,            Missing, NoErrorForm, -) \
    X(  301, SetPersonalGlobalPermissionsResponse,           Missing, ErrorFormOf, SetPersonalGlobalPermissionsRequest) \
    X(  302, SetPersonalRoomPermissionsRequest,              Missing, NoErrorForm, -) \
    X(  303, SetPersonalRoomPermissionsResponse,             Missing, ErrorFormOf, SetPersonalRoomPermissionsRequest) \
    X(  304, ForceUserToChangeItsPasswordRequest,            Missing, NoErrorForm, -) \
    X(  305, ForceUserToChangeItsPasswordResponse,           Missing, NoErrorForm, -) \
    X(  306, BasicPrivateRoomPermissionsRequest,             Missing, NoErrorForm, -) \
    X(  307, BasicPrivateRoomPermissionsResponse,            Missing, NoErrorForm, -) \
    X(  308, SetBasicPrivateRoomPermissionsRequest,          Missing, NoErrorForm, -) \
    X(  309, SetBasicPrivateRoomPermissionsResponse,         Missing, ErrorFormOf, SetBasicPrivateRoomPermissionsRequest) \
    X(  310, BasicPrivateRoomPermissionsChangedEvent,        Missing, NoErrorForm, -) \
    X(  311, KeyFrameForScreenSharingRequiredRequest,        Missing, NoErrorForm, -) \
    X(  312, KeyFrameForScreenSharingRequiredResponse,       Missing, NoErrorForm, -) \
    X(  313, KeyFrameForScreenSharingRequiredEvent,          Missing, NoErrorForm, -) \
    X(  319, DirectoryServerOptionsRequest,                  Missing, NoErrorForm, -) \
    X(  320, DirectoryServerOptionsResponse,                 Missing, NoErrorForm, -) \
    X(  321, SetDirectoryServerOptionsRequest,               Missing, NoErrorForm, -) \
    X(  322, SetDirectoryServerOptionsResponse,              Missing, NoErrorForm, -) \
    X(  323, DirectoryServerOptionsChangedEvent,             Missing, NoErrorForm, -) \
    X(  329, ServerPushNotificationOptionsRequest,           Missing, NoErrorForm, -) \
    X(  330, ServerPushNotificationOptionsResponse,          Missing, NoErrorForm, -) \
    X(  331, SetServerPushNotificationOptionsRequest,        Missing, NoErrorForm, -) \
    X(  332, SetServerPushNotificationOptionsResponse,       Missing, NoErrorForm, -) \
    X(  333, ServerPushNotificationOptionsChangedEvent,      Missing, NoErrorForm, -) \
    X(  334, TestPushNotificationRequest,                    Missing, NoErrorForm, -) \
    X(  335, TestPushNotificationResponse,                   Missing, NoErrorForm, -) \
    X(  336, SmtpServerOptionsRequest,                       Missing, NoErrorForm, -) \
    X(  337, SmtpServerOptionsResponse,                      Missing, NoErrorForm, -) \
    X(  338, SetSmtpServerOptionsRequest,                    Missing, NoErrorForm, -) \
    X(  339, SetSmtpServerOptionsResponse,                   Missing, NoErrorForm, -) \
    X(  340, SmtpServerOptionsChangedEvent,                  Missing, NoErrorForm, -) \
    X(  341, SendTestEmailRequest,                           Missing, NoErrorForm, -) \
    X(  342, SendTestEmailResponse,                          Missing, NoErrorForm, -) \
    X(  343, UserSelfRegistrationOptionsRequest,             Missing, NoErrorForm, -) \
    X(  344, UserSelfRegistrationOptionsResponse,            Missing, NoErrorForm, -) \
    X(  345, SetUserSelfRegistrationOptionsRequest,          Missing, NoErrorForm, -) \
    X(  346, SetUserSelfRegistrationOptionsResponse,         Missing, NoErrorForm, -) \
    X(  347, UserSelfRegistrationOptionsChangedEvent,        Missing, NoErrorForm, -) \
    X(  348, UserSelfRegistrationRequirementsRequest,        Built,   NoErrorForm, -) \
    X(  349, UserSelfRegistrationRequirementsResponse,       Built,   NoErrorForm, -) \
    X(  350, UserSelfRegistrationRequest,                    Built,   NoErrorForm, -) \
    X(  351, UserSelfRegistrationResponse,                   Built,   NoErrorForm, -) \
    X(  352, SendEmailAddressVerificationCodeRequest,        Built,   NoErrorForm, -) \
    X(  353, SendEmailAddressVerificationCodeResponse,       Built,   NoErrorForm, -) \
    X(  354, CheckEmailAddressVerificationCodeRequest,       Built,   NoErrorForm, -) \
    X(  355, CheckEmailAddressVerificationCodeResponse,      Built,   NoErrorForm, -) \
    X(  360, ClearChatHistoryRequest,                        Missing, NoErrorForm, -) \
    X(  361, ClearChatHistoryResponse,                       Missing, NoErrorForm, -) \
    X(  362, ImportUsersRequest,                             Missing, NoErrorForm, -) \
    X(  363, ImportUsersResponse,                            Missing, NoErrorForm, -) \
    X(  364, SetAutoAddNewUsersToRoomRequest,                Missing, NoErrorForm, -) \
    X(  365, SetAutoAddNewUsersToRoomResponse,               Missing, NoErrorForm, -) \
    X(  366, SetCanUsersSelfAddToRoomRequest,                Missing, NoErrorForm, -) \
    X(  367, SetCanUsersSelfAddToRoomResponse,               Missing, NoErrorForm, -) \
    X(  368, SetCanUsersSelfRemoveFromRoomRequest,           Missing, NoErrorForm, -) \
    X(  369, SetCanUsersSelfRemoveFromRoomResponse,          Missing, NoErrorForm, -) \
    X(  370, ClonePublicRoomRequest,                         Missing, NoErrorForm, -) \
    X(  371, ClonePublicRoomResponse,                        Missing, NoErrorForm, -) \
    X(  372, AddUserToPublicRoomsRequest,                    Missing, NoErrorForm, -) \
    X(  373, AddUserToPublicRoomsResponse,                   Missing, ErrorFormOf, AddUserToPublicRoomsRequest) \
    X(  374, MoveAttachmentToAnotherTextMessageRequest,      Built,   NoErrorForm, -) \
    X(  375, MoveAttachmentToAnotherTextMessageResponse,     Built,   NoErrorForm, -) \
    X(  376, TextMessagesInRoomRequest,                      Missing, NoErrorForm, -) \
    X(  377, TextMessagesInRoomResponse,                     Missing, NoErrorForm, -) \
    X(  378, TransmitVideoFrameRequest,                      Missing, NoErrorForm, -) \
    X(  379, TransmitVideoFrameResponse,                     Missing, NoErrorForm, -) \
    X(  380, VideoFrameEvent,                                Missing, NoErrorForm, -) \
    X(  381, UdpPingRequest,                                 Built,   NoErrorForm, -) \
    X(  382, UdpPingResponse,                                Built,   ErrorFormOf, UdpPingRequest) \
    X(  383, ClearStorageCacheRequest,                       Missing, NoErrorForm, -) \
    X(  384, ClearStorageCacheResponse,                      Missing, NoErrorForm, -) \
    X(  385, TextMessageBundleRequest,                       Missing, NoErrorForm, -) \
    X(  386, TextMessageBundleResponse,                      Missing, NoErrorForm, -) \
    X(  387, SetUserPushNotificationOptionsRequest,          Built,   NoErrorForm, -) \
    X(  388, SetUserPushNotificationOptionsResponse,         Built,   NoErrorForm, -) \
    X(  389, TelemetrySnapshotsRequest,                      Missing, NoErrorForm, -) \
    X(  390, TelemetrySnapshotsResponse,                     Missing, NoErrorForm, -) \
    X(  391, TelemetrySnapshotEvent,                         Missing, NoErrorForm, -) \
    X(  392, SetTelemetryEventsEnabledRequest,               Missing, NoErrorForm, -) \
    X(  393, SetTelemetryEventsEnabledResponse,              Missing, NoErrorForm, -) \
    X(  394, TransmitOpusFrameCommand,                       Missing, NoErrorForm, -) \
    X(  395, OpusFrameEvent,                                 Missing, NoErrorForm, -) \
    X(  396, SetClientDeviceTokenRequest,                    Built,   NoErrorForm, -) \
    X(  397, SetClientDeviceTokenResponse,                   Built,   NoErrorForm, -) \
    X(  398, FirebaseOptionsRequest,                         Built,   NoErrorForm, -) \
    X(  399, FirebaseOptionsResponse,                        Built,   NoErrorForm, -) \
    X(  400, FirebaseOptionsChangedEvent,                    Built,   NoErrorForm, -) \
    X(  405, RoomPicturesChecksumRequest,                    Missing, NoErrorForm, -) \
    X(  406, RoomPicturesChecksumResponse,                   Missing, NoErrorForm, -) \
    X(  407, RoomPictureRequest,                             Missing, NoErrorForm, -) \
    X(  408, RoomPictureResponse,                            Missing, NoErrorForm, -) \
    X(  409, RoomPictureChangedEvent,                        Missing, NoErrorForm, -) \
    X(  410, SetRoomPictureRequest,                          Missing, NoErrorForm, -) \
    X(  411, SetRoomPictureResponse,                         Missing, NoErrorForm, -) \
    X(  412, WebClientOptionsRequest,                        Missing, NoErrorForm, -) \
    X(  413, WebClientOptionsResponse,                       Missing, NoErrorForm, -) \
    X(  414, SetWebClientOptionsRequest,                     Missing, NoErrorForm, -) \
    X(  415, SetWebClientOptionsResponse,                    Missing, NoErrorForm, -) \
    X(  416, WebClientOptionsChangedEvent,                   Missing, NoErrorForm, -) \
    X(  417, StartOutgoingDialingRequest,                    Built,   NoErrorForm, -) \
    X(  418, StartOutgoingDialingResponse,                   Built,   NoErrorForm, -) \
    X(  419, EndCallRequest,                                 Built,   NoErrorForm, -) \
    X(  420, EndCallResponse,                                Built,   ErrorFormOf, EndCallRequest) \
    X(  421, AcceptIncomingCallRequest,                      Built,   NoErrorForm, -) \
    X(  422, AcceptIncomingCallResponse,                     Built,   NoErrorForm, -) \
    X(  423, IncomingDialingStartedEvent,                    Built,   NoErrorForm, -) \
    X(  424, CallAcceptedEvent,                              Built,   NoErrorForm, -) \
    X(  425, CallEndedEvent,                                 Built,   NoErrorForm, -) \
    X(  426, ResetServerIdRequest,                           Missing, NoErrorForm, -) \
    X(  427, ResetServerIdResponse,                          Missing, NoErrorForm, -) \
    X(  428, CancelOutgoingDialingRequest,                   Built,   NoErrorForm, -) \
    X(  429, CancelOutgoingDialingResponse,                  Built,   NoErrorForm, -) \
    X(32512, NetworkMessageWithCompressedArgsDataMark,       NoClass, NoErrorForm, -)


// Helpers for expanding the list. CALYTE_NMT_IF_BUILT calls F(value, Name) for the entries whose
// class exists; CALYTE_NMT_IF_MESSAGE for every entry that names a message class, written or not;
// CALYTE_NMT_IF_ERROR_FORM calls F(value, Name, AnsweredRequest) for the error
// responses whose class exists.
#define CALYTE_NMT_IF_BUILT(F, value, name, classState) CALYTE_NMT_IF_BUILT_##classState(F, value, name)
#define CALYTE_NMT_IF_BUILT_Built(F, value, name) F(value, name)
#define CALYTE_NMT_IF_BUILT_Missing(F, value, name)
#define CALYTE_NMT_IF_BUILT_NoClass(F, value, name)

#define CALYTE_NMT_IF_MESSAGE(F, value, name, classState) CALYTE_NMT_IF_MESSAGE_##classState(F, value, name)
#define CALYTE_NMT_IF_MESSAGE_Built(F, value, name) F(value, name)
#define CALYTE_NMT_IF_MESSAGE_Missing(F, value, name) F(value, name)
#define CALYTE_NMT_IF_MESSAGE_NoClass(F, value, name)

#define CALYTE_NMT_IF_ERROR_FORM(F, value, name, classState, errorForm, request) \
    CALYTE_NMT_IF_ERROR_FORM_##classState##_##errorForm(F, value, name, request)
#define CALYTE_NMT_IF_ERROR_FORM_Built_ErrorFormOf(F, value, name, request) F(value, name, request)
#define CALYTE_NMT_IF_ERROR_FORM_Built_NoErrorForm(F, value, name, request)
#define CALYTE_NMT_IF_ERROR_FORM_Missing_ErrorFormOf(F, value, name, request)
#define CALYTE_NMT_IF_ERROR_FORM_Missing_NoErrorForm(F, value, name, request)
#define CALYTE_NMT_IF_ERROR_FORM_NoClass_NoErrorForm(F, value, name, request)
