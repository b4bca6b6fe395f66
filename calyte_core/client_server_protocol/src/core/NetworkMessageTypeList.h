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
    X(    3, TcpPingRequest,                                 Missing, NoErrorForm, -) \
    X(    4, TcpPingResponse,                                Missing, ErrorFormOf, TcpPingRequest) \
    X(    6, InitConnectionResponse,                         Built,   ErrorFormOf, InitConnectionRequest) \
    X(    7, LoginRequest,                                   Built,   NoErrorForm, -) \
    X(    8, LoginResponse,                                  Built,   ErrorFormOf, LoginRequest) \
    X(    9, SetUserSessionDiagnosticSettingsRequest,        Built,   NoErrorForm, -) \
    X(   10, SetUserSessionDiagnosticSettingsResponse,       Built,   ErrorFormOf, SetUserSessionDiagnosticSettingsRequest) \
    X(   14, PresenceStatusesRequest,                        Built,   NoErrorForm, -) \
    X(   15, PresenceStatusesResponse,                       Built,   NoErrorForm, -) \
    X(   16, PresenceStatusChangedEvent,                     Built,   NoErrorForm, -) \
    X(   17, UserPicturesChecksumRequest,                    Missing, NoErrorForm, -) \
    X(   18, UserPicturesChecksumResponse,                   Missing, NoErrorForm, -) \
    X(   19, UserPictureRequest,                             Missing, NoErrorForm, -) \
    X(   20, UserPictureResponse,                            Missing, NoErrorForm, -) \
    X(   29, TextMessageDeletedEvent,                        Built,   NoErrorForm, -) \
    X(   36, AttachmentDeletedEvent,                         Built,   NoErrorForm, -) \
    X(   39, AppendAttachmentChunkRequest,                   Built,   NoErrorForm, -) \
    X(   40, AppendAttachmentChunkResponse,                  Built,   NoErrorForm, -) \
    X(   41, AttachmentUploadProgressEvent,                  Built,   NoErrorForm, -) \
    X(   42, AttachmentChunkRequest,                         Built,   NoErrorForm, -) \
    X(   43, AttachmentChunkResponse,                        Built,   NoErrorForm, -) \
    X(   46, AttachmentChecksumCalculationProgressBroadcast, Built,   NoErrorForm, -) \
    X(   51, CameraSnapshotBroadcast,                        Missing, NoErrorForm, -) \
    X(   52, TypingStateBroadcast,                           Built,   NoErrorForm, -) \
    X(   55, TextMessageSummaryChecksumsRequest,             Built,   NoErrorForm, -) \
    X(   56, TextMessageSummaryChecksumsResponse,            Built,   NoErrorForm, -) \
    X(   57, TextMessagePagesRequest,                        Built,   NoErrorForm, -) \
    X(   58, TextMessagePagesResponse,                       Built,   NoErrorForm, -) \
    X(   59, TextMessageIdToLastModifiedRequest,             Built,   NoErrorForm, -) \
    X(   60, TextMessageIdToLastModifiedResponse,            Built,   NoErrorForm, -) \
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
    X(   92, UsersToRoomsChartRequest,                       Built,   NoErrorForm, -) \
    X(   93, UsersToRoomsChartResponse,                      Built,   NoErrorForm, -) \
    X(   96, RoomsByRoomIdsRequest,                          Built,   NoErrorForm, -) \
    X(   97, RoomsByRoomIdsResponse,                         Built,   NoErrorForm, -) \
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
    X(  119, TextMessageCreatedEvent,                        Built,   NoErrorForm, -) \
    X(  120, TextMessagesRequest,                            Built,   NoErrorForm, -) \
    X(  121, TextMessagesResponse,                           Built,   NoErrorForm, -) \
    X(  122, TextMessageChangedEvent,                        Built,   NoErrorForm, -) \
    X(  132, UserPictureChangedEvent,                        Missing, NoErrorForm, -) \
    X(  135, NotifyScreenSharingFinishedCommand,             Missing, NoErrorForm, -) \
    X(  136, ScreenSharingFinishedEvent,                     Missing, NoErrorForm, -) \
    X(  137, SetAttachmentThumbnailRequest,                  Missing, NoErrorForm, -) \
    X(  138, SetAttachmentThumbnailResponse,                 Missing, ErrorFormOf, SetAttachmentThumbnailRequest) \
    X(  143, ServerHealthRequest,                            Built,   NoErrorForm, -) \
    X(  144, ServerHealthResponse,                           Built,   NoErrorForm, -) \
    X(  146, UserIntercomSummaryChangedEvent,                Missing, NoErrorForm, -) \
    X(  147, UserIntercomSummariesRequest,                   Missing, NoErrorForm, -) \
    X(  148, UserIntercomSummariesResponse,                  Missing, NoErrorForm, -) \
    X(  149, PingScoresRequest,                              Missing, NoErrorForm, -) \
    X(  150, PingScoresResponse,                             Missing, NoErrorForm, -) \
    X(  151, PingTimesRequest,                               Missing, NoErrorForm, -) \
    X(  152, PingTimesResponse,                              Missing, NoErrorForm, -) \
    X(  153, UdpCryptKeyChangedEvent,                        Built,   NoErrorForm, -) \
    X(  157, SimulateServerCrashRequest,                     Built,   NoErrorForm, -) \
    X(  158, SimulateServerCrashResponse,                    Built,   ErrorFormOf, SimulateServerCrashRequest) \
    X(  159, LogoutRequest,                                  Built,   NoErrorForm, -) \
    X(  160, LogoutResponse,                                 Built,   ErrorFormOf, LogoutRequest) \
    X(  161, TransmitAudioFrameCommand,                      Missing, NoErrorForm, -) \
    X(  162, AudioFrameEvent,                                Missing, NoErrorForm, -) \
    X(  163, TransmitSvcVideoFrameRequest,                   Missing, NoErrorForm, -) \
    X(  164, TransmitSvcVideoFrameResponse,                  Missing, NoErrorForm, -) \
    X(  165, SvcVideoFrameEvent,                             Missing, NoErrorForm, -) \
    X(  166, SvcVideoFrameEventConfirmationCommand,          Missing, NoErrorForm, -) \
    X(  167, LatestTextMessagesInRoomRequest,                Built,   NoErrorForm, -) \
    X(  168, LatestTextMessagesInRoomResponse,               Built,   NoErrorForm, -) \
    X(  171, RemoteUserInputEvent,                           Missing, NoErrorForm, -) \
    X(  172, SetUserProfileFieldsRequest,                    Missing, NoErrorForm, -) \
    X(  173, SetUserProfileFieldsResponse,                   Missing, ErrorFormOf, SetUserProfileFieldsRequest) \
    X(  174, SetUserAdminRoleRequest,                        Missing, NoErrorForm, -) \
    X(  175, SetUserAdminRoleResponse,                       Missing, ErrorFormOf, SetUserAdminRoleRequest) \
    X(  176, SetUserPictureRequest,                          Missing, NoErrorForm, -) \
    X(  177, SetUserPictureResponse,                         Missing, ErrorFormOf, SetUserPictureRequest) \
    X(  178, SetUserStatusRequest,                           Missing, NoErrorForm, -) \
    X(  179, SetUserStatusResponse,                          Missing, ErrorFormOf, SetUserStatusRequest) \
    X(  180, CreatePublicRoomRequest,                        Built,   NoErrorForm, -) \
    X(  181, CreatePublicRoomResponse,                       Built,   ErrorFormOf, CreatePublicRoomRequest) \
    X(  182, DeleteRoomRequest,                              Built,   NoErrorForm, -) \
    X(  183, DeleteRoomResponse,                             Built,   ErrorFormOf, DeleteRoomRequest) \
    X(  184, RenamePublicRoomRequest,                        Built,   NoErrorForm, -) \
    X(  185, RenamePublicRoomResponse,                       Built,   ErrorFormOf, RenamePublicRoomRequest) \
    X(  186, CreatePrivateRoomRequest,                       Built,   NoErrorForm, -) \
    X(  187, CreatePrivateRoomResponse,                      Built,   ErrorFormOf, CreatePrivateRoomRequest) \
    X(  188, SetRoomArchivedRequest,                         Built,   NoErrorForm, -) \
    X(  189, SetRoomArchivedResponse,                        Built,   ErrorFormOf, SetRoomArchivedRequest) \
    X(  190, RenameAttachmentRequest,                        Built,   NoErrorForm, -) \
    X(  191, RenameAttachmentResponse,                       Built,   ErrorFormOf, RenameAttachmentRequest) \
    X(  192, DeleteAttachmentRequest,                        Built,   NoErrorForm, -) \
    X(  193, DeleteAttachmentResponse,                       Built,   ErrorFormOf, DeleteAttachmentRequest) \
    X(  194, SetPublicRoomModeratorRequest,                  Built,   NoErrorForm, -) \
    X(  195, SetPublicRoomModeratorResponse,                 Built,   ErrorFormOf, SetPublicRoomModeratorRequest) \
    X(  198, CreateTextMessageRequest,                       Built,   NoErrorForm, -) \
    X(  199, CreateTextMessageResponse,                      Built,   ErrorFormOf, CreateTextMessageRequest) \
    X(  200, UpdateTextMessageRequest,                       Built,   NoErrorForm, -) \
    X(  201, UpdateTextMessageResponse,                      Built,   ErrorFormOf, UpdateTextMessageRequest) \
    X(  202, DeleteTextMessageRequest,                       Built,   NoErrorForm, -) \
    X(  203, DeleteTextMessageResponse,                      Built,   ErrorFormOf, DeleteTextMessageRequest) \
    X(  206, SearchUserRequest,                              Missing, NoErrorForm, -) \
    X(  207, SearchUserResponse,                             Missing, NoErrorForm, -) \
    X(  208, UserThumbnailsRequest,                          Missing, NoErrorForm, -) \
    X(  209, UserThumbnailsResponse,                         Missing, NoErrorForm, -) \
    X(  210, SetRoomPinnedRequest,                           Built,   NoErrorForm, -) \
    X(  211, SetRoomPinnedResponse,                          Built,   ErrorFormOf, SetRoomPinnedRequest) \
    X(  212, IsUserNameAvailableRequest,                     Missing, NoErrorForm, -) \
    X(  213, IsUserNameAvailableResponse,                    Missing, NoErrorForm, -) \
    X(  223, SetVoIPDeviceTokenRequest,                      Missing, NoErrorForm, -) \
    X(  224, SetVoIPDeviceTokenResponse,                     Missing, ErrorFormOf, SetVoIPDeviceTokenRequest) \
    X(  225, AddUserToPublicRoomRequest,                     Built,   NoErrorForm, -) \
    X(  226, AddUserToPublicRoomResponse,                    Built,   ErrorFormOf, AddUserToPublicRoomRequest) \
    X(  227, RemoveUserFromPublicRoomRequest,                Built,   NoErrorForm, -) \
    X(  228, RemoveUserFromPublicRoomResponse,               Built,   ErrorFormOf, RemoveUserFromPublicRoomRequest) \
    X(  229, SendNudgeRequest,                               Missing, NoErrorForm, -) \
    X(  230, SendNudgeResponse,                              Missing, ErrorFormOf, SendNudgeRequest) \
    X(  231, NudgeEvent,                                     Missing, NoErrorForm, -) \
    X(  232, SetTextMessagesReadTimestampsRequest,           Built,   NoErrorForm, -) \
    X(  233, SetTextMessagesReadTimestampsResponse,          Built,   ErrorFormOf, SetTextMessagesReadTimestampsRequest) \
    X(  234, SetPushNotificationEncryptionKeyRequest,        Missing, NoErrorForm, -) \
    X(  235, SetPushNotificationEncryptionKeyResponse,       Missing, ErrorFormOf, SetPushNotificationEncryptionKeyRequest) \
    X(  236, BasicGlobalPermissionsRequest,                  Missing, NoErrorForm, -) \
    X(  237, BasicGlobalPermissionsResponse,                 Missing, NoErrorForm, -) \
    X(  238, SetBasicGlobalPermissionsRequest,               Missing, NoErrorForm, -) \
    X(  239, SetBasicGlobalPermissionsResponse,              Missing, ErrorFormOf, SetBasicGlobalPermissionsRequest) \
    X(  240, BasicGlobalPermissionsChangedEvent,             Missing, NoErrorForm, -) \
    X(  241, SetRoomNotificationsMutedRequest,               Built,   NoErrorForm, -) \
    X(  242, SetRoomNotificationsMutedResponse,              Built,   ErrorFormOf, SetRoomNotificationsMutedRequest) \
    X(  243, RenewWebApiAccessTokenRequest,                  Built,   NoErrorForm, -) \
    X(  244, RenewWebApiAccessTokenResponse,                 Built,   NoErrorForm, -) \
    X(  245, SendScreenVideoFrameRequest,                    Missing, NoErrorForm, -) \
    X(  246, SendScreenVideoFrameResponse,                   Missing, ErrorFormOf, SendScreenVideoFrameRequest) \
    X(  247, ScreenVideoFrameEvent,                          Missing, NoErrorForm, -) \
    X(  248, SendInviteRequest,                              Built,   NoErrorForm, -) \
    X(  249, SendInviteResponse,                             Built,   ErrorFormOf, SendInviteRequest) \
    X(  250, InviteReceivedEvent,                            Built,   NoErrorForm, -) \
    X(  251, AcceptInviteRequest,                            Built,   NoErrorForm, -) \
    X(  252, AcceptInviteResponse,                           Built,   ErrorFormOf, AcceptInviteRequest) \
    X(  253, InviteAcceptedEvent,                            Built,   NoErrorForm, -) \
    X(  254, DeclineInviteRequest,                           Built,   NoErrorForm, -) \
    X(  255, DeclineInviteResponse,                          Built,   ErrorFormOf, DeclineInviteRequest) \
    X(  256, InviteDeclinedEvent,                            Built,   NoErrorForm, -) \
    X(  257, ServerCrashReportsRequest,                      Built,   NoErrorForm, -) \
    X(  258, ServerCrashReportsResponse,                     Built,   NoErrorForm, -) \
    X(  259, DeleteServerCrashReportsRequest,                Built,   NoErrorForm, -) \
    X(  260, DeleteServerCrashReportsResponse,               Built,   ErrorFormOf, DeleteServerCrashReportsRequest) \
    X(  261, SetRemoteControlEnabledRequest,                 Missing, NoErrorForm, -) \
    X(  262, SetRemoteControlEnabledResponse,                Missing, ErrorFormOf, SetRemoteControlEnabledRequest) \
    X(  263, RemoteControlEnabledEvent,                      Missing, NoErrorForm, -) \
    X(  264, SetIssueAssigneesRequest,                       Built,   NoErrorForm, -) \
    X(  265, SetIssueAssigneesResponse,                      Built,   ErrorFormOf, SetIssueAssigneesRequest) \
    X(  266, SetAttachmentFileChecksumRequest,               Built,   NoErrorForm, -) \
    X(  267, SetAttachmentFileChecksumResponse,              Built,   ErrorFormOf, SetAttachmentFileChecksumRequest) \
    X(  268, SetIdleStateRequest,                            Built,   NoErrorForm, -) \
    X(  269, SetIdleStateResponse,                           Built,   ErrorFormOf, SetIdleStateRequest) \
    X(  270, SetPresenceStatusRequest,                       Built,   NoErrorForm, -) \
    X(  271, SetPresenceStatusResponse,                      Built,   ErrorFormOf, SetPresenceStatusRequest) \
    X(  272, SetUserIntercomSummaryRequest,                  Missing, NoErrorForm, -) \
    X(  273, SetUserIntercomSummaryResponse,                 Missing, ErrorFormOf, SetUserIntercomSummaryRequest) \
    X(  274, SetTextMessageUserReactionRequest,              Built,   NoErrorForm, -) \
    X(  275, SetTextMessageUserReactionResponse,             Built,   ErrorFormOf, SetTextMessageUserReactionRequest) \
    X(  276, SetTextMessageTypeRequest,                      Built,   NoErrorForm, -) \
    X(  277, SetTextMessageTypeResponse,                     Built,   ErrorFormOf, SetTextMessageTypeRequest) \
    X(  278, SetTextMessagePriorityRequest,                  Built,   NoErrorForm, -) \
    X(  279, SetTextMessagePriorityResponse,                 Built,   ErrorFormOf, SetTextMessagePriorityRequest) \
    X(  280, SetIssueTypeRequest,                            Built,   NoErrorForm, -) \
    X(  281, SetIssueTypeResponse,                           Built,   ErrorFormOf, SetIssueTypeRequest) \
    X(  282, SetIssueStatusRequest,                          Built,   NoErrorForm, -) \
    X(  283, SetIssueStatusResponse,                         Built,   ErrorFormOf, SetIssueStatusRequest) \
    X(  284, SetMeetingDateTimeDurationRequest,              Built,   NoErrorForm, -) \
    X(  285, SetMeetingDateTimeDurationResponse,             Built,   ErrorFormOf, SetMeetingDateTimeDurationRequest) \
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
    X(  348, UserSelfRegistrationRequirementsRequest,        Missing, NoErrorForm, -) \
    X(  349, UserSelfRegistrationRequirementsResponse,       Missing, NoErrorForm, -) \
    X(  350, UserSelfRegistrationRequest,                    Missing, NoErrorForm, -) \
    X(  351, UserSelfRegistrationResponse,                   Missing, NoErrorForm, -) \
    X(  352, SendEmailAddressVerificationCodeRequest,        Missing, NoErrorForm, -) \
    X(  353, SendEmailAddressVerificationCodeResponse,       Missing, NoErrorForm, -) \
    X(  354, CheckEmailAddressVerificationCodeRequest,       Missing, NoErrorForm, -) \
    X(  355, CheckEmailAddressVerificationCodeResponse,      Missing, NoErrorForm, -) \
    X(  360, ClearChatHistoryRequest,                        Built,   NoErrorForm, -) \
    X(  361, ClearChatHistoryResponse,                       Built,   NoErrorForm, -) \
    X(  362, ImportUsersRequest,                             Missing, NoErrorForm, -) \
    X(  363, ImportUsersResponse,                            Missing, NoErrorForm, -) \
    X(  364, SetAutoAddNewUsersToRoomRequest,                Built,   NoErrorForm, -) \
    X(  365, SetAutoAddNewUsersToRoomResponse,               Built,   NoErrorForm, -) \
    X(  366, SetCanUsersSelfAddToRoomRequest,                Built,   NoErrorForm, -) \
    X(  367, SetCanUsersSelfAddToRoomResponse,               Built,   NoErrorForm, -) \
    X(  368, SetCanUsersSelfRemoveFromRoomRequest,           Built,   NoErrorForm, -) \
    X(  369, SetCanUsersSelfRemoveFromRoomResponse,          Built,   NoErrorForm, -) \
    X(  370, ClonePublicRoomRequest,                         Built,   NoErrorForm, -) \
    X(  371, ClonePublicRoomResponse,                        Built,   NoErrorForm, -) \
    X(  372, AddUserToPublicRoomsRequest,                    Built,   NoErrorForm, -) \
    X(  373, AddUserToPublicRoomsResponse,                   Built,   ErrorFormOf, AddUserToPublicRoomsRequest) \
    X(  374, MoveAttachmentToAnotherTextMessageRequest,      Built,   NoErrorForm, -) \
    X(  375, MoveAttachmentToAnotherTextMessageResponse,     Built,   NoErrorForm, -) \
    X(  376, TextMessagesInRoomRequest,                      Built,   NoErrorForm, -) \
    X(  377, TextMessagesInRoomResponse,                     Built,   NoErrorForm, -) \
    X(  378, TransmitVideoFrameRequest,                      Missing, NoErrorForm, -) \
    X(  379, TransmitVideoFrameResponse,                     Missing, NoErrorForm, -) \
    X(  380, VideoFrameEvent,                                Missing, NoErrorForm, -) \
    X(  381, UdpPingRequest,                                 Missing, NoErrorForm, -) \
    X(  382, UdpPingResponse,                                Missing, ErrorFormOf, UdpPingRequest) \
    X(  383, ClearStorageCacheRequest,                       Built,   NoErrorForm, -) \
    X(  384, ClearStorageCacheResponse,                      Built,   NoErrorForm, -) \
    X(  385, TextMessageBundleRequest,                       Built,   NoErrorForm, -) \
    X(  386, TextMessageBundleResponse,                      Built,   NoErrorForm, -) \
    X(  387, SetUserPushNotificationOptionsRequest,          Missing, NoErrorForm, -) \
    X(  388, SetUserPushNotificationOptionsResponse,         Missing, NoErrorForm, -) \
    X(  389, TelemetrySnapshotsRequest,                      Built,   NoErrorForm, -) \
    X(  390, TelemetrySnapshotsResponse,                     Built,   NoErrorForm, -) \
    X(  391, TelemetrySnapshotEvent,                         Built,   NoErrorForm, -) \
    X(  392, SetTelemetryEventsEnabledRequest,               Built,   NoErrorForm, -) \
    X(  393, SetTelemetryEventsEnabledResponse,              Built,   NoErrorForm, -) \
    X(  394, TransmitOpusFrameCommand,                       Missing, NoErrorForm, -) \
    X(  395, OpusFrameEvent,                                 Missing, NoErrorForm, -) \
    X(  396, SetClientDeviceTokenRequest,                    Missing, NoErrorForm, -) \
    X(  397, SetClientDeviceTokenResponse,                   Missing, NoErrorForm, -) \
    X(  398, FirebaseOptionsRequest,                         Missing, NoErrorForm, -) \
    X(  399, FirebaseOptionsResponse,                        Missing, NoErrorForm, -) \
    X(  400, FirebaseOptionsChangedEvent,                    Missing, NoErrorForm, -) \
    X(  405, RoomPicturesChecksumRequest,                    Built,   NoErrorForm, -) \
    X(  406, RoomPicturesChecksumResponse,                   Built,   NoErrorForm, -) \
    X(  407, RoomPictureRequest,                             Built,   NoErrorForm, -) \
    X(  408, RoomPictureResponse,                            Built,   NoErrorForm, -) \
    X(  409, RoomPictureChangedEvent,                        Built,   NoErrorForm, -) \
    X(  410, SetRoomPictureRequest,                          Built,   NoErrorForm, -) \
    X(  411, SetRoomPictureResponse,                         Built,   NoErrorForm, -) \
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
