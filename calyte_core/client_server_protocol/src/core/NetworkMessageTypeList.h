/*
 * Holds the message types as a macro that applies another macro, X, to each row, so that one table
 * can produce enumerators, case labels or set values. A user defines a five-parameter macro,
 * passes its bare name to the list and undefines it afterwards. Users that need only some rows go
 * through the helper macros at the end, which paste the row's state words into a macro name and so
 * select either a call or nothing. The state words therefore have to be spelled exactly as in
 * those names. The numbers go over the wire, so both peers have to agree on them.
 */
#pragma once

// The one list of client-server message types. Everything that depends on the set of types is
// expanded from it: the enumeration, name(), fromInt(), all(), the decoder's and the copier's
// dispatch and the error-response table.
//
// X(value, Name, classState, errorForm, answeredRequest)
//   value            the 16-bit type number on the wire
//   Name             the enumerator and the name of the message class of client_server_protocol
//   classState       Built:   the class exists (its header is listed in NetworkMessageClasses.h)
//                    NoClass: not a message type (Unknown and the compression marker)
//   errorForm        ErrorFormOf on a response that answers a refused request with its
//                    (requestId, ResponseError) constructor; NoErrorForm elsewhere
//   answeredRequest  with ErrorFormOf: the request type it answers; "-" elsewhere
//
// Adding a message class: write the class, include its header in NetworkMessageClasses.h and
// add its line as Built.
#define CALYTE_NETWORK_MESSAGE_TYPES(X) \
    X(    0, Unknown,                                        NoClass, NoErrorForm, -) \
    X(    1, HandshakeRequest,                               Built,   NoErrorForm, -) \
    X(    2, HandshakeResponse,                              Built,   ErrorFormOf, HandshakeRequest) \
    X(    3, TcpPingRequest,                                 Built,   NoErrorForm, -) \
    X(    4, TcpPingResponse,                                Built,   ErrorFormOf, TcpPingRequest) \
    X(    6, InitConnectionResponse,                         Built,   ErrorFormOf, InitConnectionRequest) \
    X(    7, LoginRequest,                                   Built,   NoErrorForm, -) \
    X(    8, LoginResponse,                                  Built,   ErrorFormOf, LoginRequest) \
    X(    9, SetUserSessionDiagnosticSettingsRequest,        Built,   NoErrorForm, -) \
    X(   10, SetUserSessionDiagnosticSettingsResponse,       Built,   ErrorFormOf, SetUserSessionDiagnosticSettingsRequest) \
    X(   14, PresenceStatusesRequest,                        Built,   NoErrorForm, -) \
    X(   15, PresenceStatusesResponse,                       Built,   NoErrorForm, -) \
    X(   16, PresenceStatusChangedEvent,                     Built,   NoErrorForm, -) \
    X(   17, UserPicturesChecksumRequest,                    Built,   NoErrorForm, -) \
    X(   18, UserPicturesChecksumResponse,                   Built,   NoErrorForm, -) \
    X(   19, UserPictureRequest,                             Built,   NoErrorForm, -) \
    X(   20, UserPictureResponse,                            Built,   NoErrorForm, -) \
    X(   29, TextMessageDeletedEvent,                        Built,   NoErrorForm, -) \
    X(   36, AttachmentDeletedEvent,                         Built,   NoErrorForm, -) \
    X(   39, AppendAttachmentChunkRequest,                   Built,   NoErrorForm, -) \
    X(   40, AppendAttachmentChunkResponse,                  Built,   NoErrorForm, -) \
    X(   41, AttachmentUploadProgressEvent,                  Built,   NoErrorForm, -) \
    X(   42, AttachmentChunkRequest,                         Built,   NoErrorForm, -) \
    X(   43, AttachmentChunkResponse,                        Built,   NoErrorForm, -) \
    X(   46, AttachmentChecksumCalculationProgressBroadcast, Built,   NoErrorForm, -) \
    X(   51, CameraSnapshotBroadcast,                        Built,   NoErrorForm, -) \
    X(   52, TypingStateBroadcast,                           Built,   NoErrorForm, -) \
    X(   55, TextMessageSummaryChecksumsRequest,             Built,   NoErrorForm, -) \
    X(   56, TextMessageSummaryChecksumsResponse,            Built,   NoErrorForm, -) \
    X(   57, TextMessagePagesRequest,                        Built,   NoErrorForm, -) \
    X(   58, TextMessagePagesResponse,                       Built,   NoErrorForm, -) \
    X(   59, TextMessageIdToLastModifiedRequest,             Built,   NoErrorForm, -) \
    X(   60, TextMessageIdToLastModifiedResponse,            Built,   NoErrorForm, -) \
    X(   61, AttachmentSummaryChecksumsRequest,              Built,   NoErrorForm, -) \
    X(   62, AttachmentSummaryChecksumsResponse,             Built,   NoErrorForm, -) \
    X(   63, AttachmentPagesRequest,                         Built,   NoErrorForm, -) \
    X(   64, AttachmentPagesResponse,                        Built,   NoErrorForm, -) \
    X(   65, AttachmentIdToLastModifiedRequest,              Built,   NoErrorForm, -) \
    X(   66, AttachmentIdToLastModifiedResponse,             Built,   NoErrorForm, -) \
    X(   69, DataSyncRequiredEvent,                          Built,   NoErrorForm, -) \
    X(   70, ServerErrorEvent,                               Built,   NoErrorForm, -) \
    X(   74, UpdateAttachmentStateRequest,                   Built,   NoErrorForm, -) \
    X(   75, UpdateAttachmentStateResponse,                  Built,   ErrorFormOf, UpdateAttachmentStateRequest) \
    X(   76, AttachmentFileInfoRequest,                      Built,   NoErrorForm, -) \
    X(   77, AttachmentFileInfoResponse,                     Built,   NoErrorForm, -) \
    X(   78, InitConnectionRequest,                          Built,   NoErrorForm, -) \
    X(   90, CreateUserRequest,                              Built,   NoErrorForm, -) \
    X(   91, CreateUserResponse,                             Built,   NoErrorForm, -) \
    X(   92, UsersToRoomsChartRequest,                       Built,   NoErrorForm, -) \
    X(   93, UsersToRoomsChartResponse,                      Built,   NoErrorForm, -) \
    X(   96, RoomsByRoomIdsRequest,                          Built,   NoErrorForm, -) \
    X(   97, RoomsByRoomIdsResponse,                         Built,   NoErrorForm, -) \
    X(   99, UsersByUserIdsRequest,                          Built,   NoErrorForm, -) \
    X(  100, UsersByUserIdsResponse,                         Built,   NoErrorForm, -) \
    X(  105, SetUserNameRequest,                             Built,   NoErrorForm, -) \
    X(  106, SetUserNameResponse,                            Built,   NoErrorForm, -) \
    X(  107, SetUserPasswordRequest,                         Built,   NoErrorForm, -) \
    X(  108, SetUserPasswordResponse,                        Built,   NoErrorForm, -) \
    X(  110, AttachmentThumbnailRequest,                     Built,   NoErrorForm, -) \
    X(  111, AttachmentThumbnailResponse,                    Built,   NoErrorForm, -) \
    X(  112, CreateAttachmentRequest,                        Built,   NoErrorForm, -) \
    X(  113, CreateAttachmentResponse,                       Built,   NoErrorForm, -) \
    X(  114, AttachmentsRequest,                             Built,   NoErrorForm, -) \
    X(  115, AttachmentsResponse,                            Built,   NoErrorForm, -) \
    X(  116, AttachmentCreatedEvent,                         Built,   NoErrorForm, -) \
    X(  117, AttachmentChangedEvent,                         Built,   NoErrorForm, -) \
    X(  119, TextMessageCreatedEvent,                        Built,   NoErrorForm, -) \
    X(  120, TextMessagesRequest,                            Built,   NoErrorForm, -) \
    X(  121, TextMessagesResponse,                           Built,   NoErrorForm, -) \
    X(  122, TextMessageChangedEvent,                        Built,   NoErrorForm, -) \
    X(  132, UserPictureChangedEvent,                        Built,   NoErrorForm, -) \
    X(  135, NotifyScreenSharingFinishedCommand,             Built,   NoErrorForm, -) \
    X(  136, ScreenSharingFinishedEvent,                     Built,   NoErrorForm, -) \
    X(  137, SetAttachmentThumbnailRequest,                  Built,   NoErrorForm, -) \
    X(  138, SetAttachmentThumbnailResponse,                 Built,   ErrorFormOf, SetAttachmentThumbnailRequest) \
    X(  143, ServerHealthRequest,                            Built,   NoErrorForm, -) \
    X(  144, ServerHealthResponse,                           Built,   NoErrorForm, -) \
    X(  146, UserIntercomSummaryChangedEvent,                Built,   NoErrorForm, -) \
    X(  147, UserIntercomSummariesRequest,                   Built,   NoErrorForm, -) \
    X(  148, UserIntercomSummariesResponse,                  Built,   NoErrorForm, -) \
    X(  149, PingScoresRequest,                              Built,   NoErrorForm, -) \
    X(  150, PingScoresResponse,                             Built,   NoErrorForm, -) \
    X(  151, PingTimesRequest,                               Built,   NoErrorForm, -) \
    X(  152, PingTimesResponse,                              Built,   NoErrorForm, -) \
    X(  153, UdpCryptKeyChangedEvent,                        Built,   NoErrorForm, -) \
    X(  157, SimulateServerCrashRequest,                     Built,   NoErrorForm, -) \
    X(  158, SimulateServerCrashResponse,                    Built,   ErrorFormOf, SimulateServerCrashRequest) \
    X(  159, LogoutRequest,                                  Built,   NoErrorForm, -) \
    X(  160, LogoutResponse,                                 Built,   ErrorFormOf, LogoutRequest) \
    X(  161, TransmitAudioFrameCommand,                      Built,   NoErrorForm, -) \
    X(  162, AudioFrameEvent,                                Built,   NoErrorForm, -) \
    X(  163, TransmitSvcVideoFrameRequest,                   Built,   NoErrorForm, -) \
    X(  164, TransmitSvcVideoFrameResponse,                  Built,   NoErrorForm, -) \
    X(  165, SvcVideoFrameEvent,                             Built,   NoErrorForm, -) \
    X(  166, SvcVideoFrameEventConfirmationCommand,          Built,   NoErrorForm, -) \
    X(  167, LatestTextMessagesInRoomRequest,                Built,   NoErrorForm, -) \
    X(  168, LatestTextMessagesInRoomResponse,               Built,   NoErrorForm, -) \
    X(  171, RemoteUserInputEvent,                           Built,   NoErrorForm, -) \
    X(  172, SetUserProfileFieldsRequest,                    Built,   NoErrorForm, -) \
    X(  173, SetUserProfileFieldsResponse,                   Built,   ErrorFormOf, SetUserProfileFieldsRequest) \
    X(  174, SetUserAdminRoleRequest,                        Built,   NoErrorForm, -) \
    X(  175, SetUserAdminRoleResponse,                       Built,   ErrorFormOf, SetUserAdminRoleRequest) \
    X(  176, SetUserPictureRequest,                          Built,   NoErrorForm, -) \
    X(  177, SetUserPictureResponse,                         Built,   ErrorFormOf, SetUserPictureRequest) \
    X(  178, SetUserStatusRequest,                           Built,   NoErrorForm, -) \
    X(  179, SetUserStatusResponse,                          Built,   ErrorFormOf, SetUserStatusRequest) \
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
    X(  206, SearchUserRequest,                              Built,   NoErrorForm, -) \
    X(  207, SearchUserResponse,                             Built,   NoErrorForm, -) \
    X(  208, UserThumbnailsRequest,                          Built,   NoErrorForm, -) \
    X(  209, UserThumbnailsResponse,                         Built,   NoErrorForm, -) \
    X(  210, SetRoomPinnedRequest,                           Built,   NoErrorForm, -) \
    X(  211, SetRoomPinnedResponse,                          Built,   ErrorFormOf, SetRoomPinnedRequest) \
    X(  212, IsUserNameAvailableRequest,                     Built,   NoErrorForm, -) \
    X(  213, IsUserNameAvailableResponse,                    Built,   NoErrorForm, -) \
    X(  223, SetVoIPDeviceTokenRequest,                      Built,   NoErrorForm, -) \
    X(  224, SetVoIPDeviceTokenResponse,                     Built,   ErrorFormOf, SetVoIPDeviceTokenRequest) \
    X(  225, AddUserToPublicRoomRequest,                     Built,   NoErrorForm, -) \
    X(  226, AddUserToPublicRoomResponse,                    Built,   ErrorFormOf, AddUserToPublicRoomRequest) \
    X(  227, RemoveUserFromPublicRoomRequest,                Built,   NoErrorForm, -) \
    X(  228, RemoveUserFromPublicRoomResponse,               Built,   ErrorFormOf, RemoveUserFromPublicRoomRequest) \
    X(  229, SendNudgeRequest,                               Built,   NoErrorForm, -) \
    X(  230, SendNudgeResponse,                              Built,   ErrorFormOf, SendNudgeRequest) \
    X(  231, NudgeEvent,                                     Built,   NoErrorForm, -) \
    X(  232, SetTextMessagesReadTimestampsRequest,           Built,   NoErrorForm, -) \
    X(  233, SetTextMessagesReadTimestampsResponse,          Built,   ErrorFormOf, SetTextMessagesReadTimestampsRequest) \
    X(  234, SetPushNotificationEncryptionKeyRequest,        Built,   NoErrorForm, -) \
    X(  235, SetPushNotificationEncryptionKeyResponse,       Built,   ErrorFormOf, SetPushNotificationEncryptionKeyRequest) \
    X(  236, BasicGlobalPermissionsRequest,                  Built,   NoErrorForm, -) \
    X(  237, BasicGlobalPermissionsResponse,                 Built,   NoErrorForm, -) \
    X(  238, SetBasicGlobalPermissionsRequest,               Built,   NoErrorForm, -) \
    X(  239, SetBasicGlobalPermissionsResponse,              Built,   ErrorFormOf, SetBasicGlobalPermissionsRequest) \
    X(  240, BasicGlobalPermissionsChangedEvent,             Built,   NoErrorForm, -) \
    X(  241, SetRoomNotificationsMutedRequest,               Built,   NoErrorForm, -) \
    X(  242, SetRoomNotificationsMutedResponse,              Built,   ErrorFormOf, SetRoomNotificationsMutedRequest) \
    X(  243, RenewWebApiAccessTokenRequest,                  Built,   NoErrorForm, -) \
    X(  244, RenewWebApiAccessTokenResponse,                 Built,   NoErrorForm, -) \
    X(  245, SendScreenVideoFrameRequest,                    Built,   NoErrorForm, -) \
    X(  246, SendScreenVideoFrameResponse,                   Built,   ErrorFormOf, SendScreenVideoFrameRequest) \
    X(  247, ScreenVideoFrameEvent,                          Built,   NoErrorForm, -) \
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
    X(  261, SetRemoteControlEnabledRequest,                 Built,   NoErrorForm, -) \
    X(  262, SetRemoteControlEnabledResponse,                Built,   ErrorFormOf, SetRemoteControlEnabledRequest) \
    X(  263, RemoteControlEnabledEvent,                      Built,   NoErrorForm, -) \
    X(  264, SetIssueAssigneesRequest,                       Built,   NoErrorForm, -) \
    X(  265, SetIssueAssigneesResponse,                      Built,   ErrorFormOf, SetIssueAssigneesRequest) \
    X(  266, SetAttachmentFileChecksumRequest,               Built,   NoErrorForm, -) \
    X(  267, SetAttachmentFileChecksumResponse,              Built,   ErrorFormOf, SetAttachmentFileChecksumRequest) \
    X(  268, SetIdleStateRequest,                            Built,   NoErrorForm, -) \
    X(  269, SetIdleStateResponse,                           Built,   ErrorFormOf, SetIdleStateRequest) \
    X(  270, SetPresenceStatusRequest,                       Built,   NoErrorForm, -) \
    X(  271, SetPresenceStatusResponse,                      Built,   ErrorFormOf, SetPresenceStatusRequest) \
    X(  272, SetUserIntercomSummaryRequest,                  Built,   NoErrorForm, -) \
    X(  273, SetUserIntercomSummaryResponse,                 Built,   ErrorFormOf, SetUserIntercomSummaryRequest) \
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
    X(  293, BasicPublicRoomPermissionsRequest,              Built,   NoErrorForm, -) \
    X(  294, BasicPublicRoomPermissionsResponse,             Built,   NoErrorForm, -) \
    X(  295, SetBasicPublicRoomPermissionsRequest,           Built,   NoErrorForm, -) \
    X(  296, SetBasicPublicRoomPermissionsResponse,          Built,   ErrorFormOf, SetBasicPublicRoomPermissionsRequest) \
    X(  297, BasicPublicRoomPermissionsChangedEvent,         Built,   NoErrorForm, -) \
    X(  298, SetSpecificRoomPermissionsRequest,              Built,   NoErrorForm, -) \
    X(  299, SetSpecificRoomPermissionsResponse,             Built,   ErrorFormOf, SetSpecificRoomPermissionsRequest) \
    X(  300, SetPersonalGlobalPermissionsRequest,            Built,   NoErrorForm, -) \
    X(  301, SetPersonalGlobalPermissionsResponse,           Built,   ErrorFormOf, SetPersonalGlobalPermissionsRequest) \
    X(  302, SetPersonalRoomPermissionsRequest,              Built,   NoErrorForm, -) \
    X(  303, SetPersonalRoomPermissionsResponse,             Built,   ErrorFormOf, SetPersonalRoomPermissionsRequest) \
    X(  304, ForceUserToChangeItsPasswordRequest,            Built,   NoErrorForm, -) \
    X(  305, ForceUserToChangeItsPasswordResponse,           Built,   NoErrorForm, -) \
    X(  306, BasicPrivateRoomPermissionsRequest,             Built,   NoErrorForm, -) \
    X(  307, BasicPrivateRoomPermissionsResponse,            Built,   NoErrorForm, -) \
    X(  308, SetBasicPrivateRoomPermissionsRequest,          Built,   NoErrorForm, -) \
    X(  309, SetBasicPrivateRoomPermissionsResponse,         Built,   ErrorFormOf, SetBasicPrivateRoomPermissionsRequest) \
    X(  310, BasicPrivateRoomPermissionsChangedEvent,        Built,   NoErrorForm, -) \
    X(  311, KeyFrameForScreenSharingRequiredRequest,        Built,   NoErrorForm, -) \
    X(  312, KeyFrameForScreenSharingRequiredResponse,       Built,   NoErrorForm, -) \
    X(  313, KeyFrameForScreenSharingRequiredEvent,          Built,   NoErrorForm, -) \
    X(  319, DirectoryServerOptionsRequest,                  Built,   NoErrorForm, -) \
    X(  320, DirectoryServerOptionsResponse,                 Built,   NoErrorForm, -) \
    X(  321, SetDirectoryServerOptionsRequest,               Built,   NoErrorForm, -) \
    X(  322, SetDirectoryServerOptionsResponse,              Built,   NoErrorForm, -) \
    X(  323, DirectoryServerOptionsChangedEvent,             Built,   NoErrorForm, -) \
    X(  329, ServerPushNotificationOptionsRequest,           Built,   NoErrorForm, -) \
    X(  330, ServerPushNotificationOptionsResponse,          Built,   NoErrorForm, -) \
    X(  331, SetServerPushNotificationOptionsRequest,        Built,   NoErrorForm, -) \
    X(  332, SetServerPushNotificationOptionsResponse,       Built,   NoErrorForm, -) \
    X(  333, ServerPushNotificationOptionsChangedEvent,      Built,   NoErrorForm, -) \
    X(  334, TestPushNotificationRequest,                    Built,   NoErrorForm, -) \
    X(  335, TestPushNotificationResponse,                   Built,   NoErrorForm, -) \
    X(  336, SmtpServerOptionsRequest,                       Built,   NoErrorForm, -) \
    X(  337, SmtpServerOptionsResponse,                      Built,   NoErrorForm, -) \
    X(  338, SetSmtpServerOptionsRequest,                    Built,   NoErrorForm, -) \
    X(  339, SetSmtpServerOptionsResponse,                   Built,   NoErrorForm, -) \
    X(  340, SmtpServerOptionsChangedEvent,                  Built,   NoErrorForm, -) \
    X(  341, SendTestEmailRequest,                           Built,   NoErrorForm, -) \
    X(  342, SendTestEmailResponse,                          Built,   NoErrorForm, -) \
    X(  343, UserSelfRegistrationOptionsRequest,             Built,   NoErrorForm, -) \
    X(  344, UserSelfRegistrationOptionsResponse,            Built,   NoErrorForm, -) \
    X(  345, SetUserSelfRegistrationOptionsRequest,          Built,   NoErrorForm, -) \
    X(  346, SetUserSelfRegistrationOptionsResponse,         Built,   NoErrorForm, -) \
    X(  347, UserSelfRegistrationOptionsChangedEvent,        Built,   NoErrorForm, -) \
    X(  348, UserSelfRegistrationRequirementsRequest,        Built,   NoErrorForm, -) \
    X(  349, UserSelfRegistrationRequirementsResponse,       Built,   NoErrorForm, -) \
    X(  350, UserSelfRegistrationRequest,                    Built,   NoErrorForm, -) \
    X(  351, UserSelfRegistrationResponse,                   Built,   NoErrorForm, -) \
    X(  352, SendEmailAddressVerificationCodeRequest,        Built,   NoErrorForm, -) \
    X(  353, SendEmailAddressVerificationCodeResponse,       Built,   NoErrorForm, -) \
    X(  354, CheckEmailAddressVerificationCodeRequest,       Built,   NoErrorForm, -) \
    X(  355, CheckEmailAddressVerificationCodeResponse,      Built,   NoErrorForm, -) \
    X(  360, ClearChatHistoryRequest,                        Built,   NoErrorForm, -) \
    X(  361, ClearChatHistoryResponse,                       Built,   NoErrorForm, -) \
    X(  362, ImportUsersRequest,                             Built,   NoErrorForm, -) \
    X(  363, ImportUsersResponse,                            Built,   NoErrorForm, -) \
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
    X(  378, TransmitVideoFrameRequest,                      Built,   NoErrorForm, -) \
    X(  379, TransmitVideoFrameResponse,                     Built,   NoErrorForm, -) \
    X(  380, VideoFrameEvent,                                Built,   NoErrorForm, -) \
    X(  381, UdpPingRequest,                                 Built,   NoErrorForm, -) \
    X(  382, UdpPingResponse,                                Built,   ErrorFormOf, UdpPingRequest) \
    X(  383, ClearStorageCacheRequest,                       Built,   NoErrorForm, -) \
    X(  384, ClearStorageCacheResponse,                      Built,   NoErrorForm, -) \
    X(  385, TextMessageBundleRequest,                       Built,   NoErrorForm, -) \
    X(  386, TextMessageBundleResponse,                      Built,   NoErrorForm, -) \
    X(  387, SetUserPushNotificationOptionsRequest,          Built,   NoErrorForm, -) \
    X(  388, SetUserPushNotificationOptionsResponse,         Built,   NoErrorForm, -) \
    X(  389, TelemetrySnapshotsRequest,                      Built,   NoErrorForm, -) \
    X(  390, TelemetrySnapshotsResponse,                     Built,   NoErrorForm, -) \
    X(  391, TelemetrySnapshotEvent,                         Built,   NoErrorForm, -) \
    X(  392, SetTelemetryEventsEnabledRequest,               Built,   NoErrorForm, -) \
    X(  393, SetTelemetryEventsEnabledResponse,              Built,   NoErrorForm, -) \
    X(  394, TransmitOpusFrameCommand,                       Built,   NoErrorForm, -) \
    X(  395, OpusFrameEvent,                                 Built,   NoErrorForm, -) \
    X(  396, SetClientDeviceTokenRequest,                    Built,   NoErrorForm, -) \
    X(  397, SetClientDeviceTokenResponse,                   Built,   NoErrorForm, -) \
    X(  398, FirebaseOptionsRequest,                         Built,   NoErrorForm, -) \
    X(  399, FirebaseOptionsResponse,                        Built,   NoErrorForm, -) \
    X(  400, FirebaseOptionsChangedEvent,                    Built,   NoErrorForm, -) \
    X(  405, RoomPicturesChecksumRequest,                    Built,   NoErrorForm, -) \
    X(  406, RoomPicturesChecksumResponse,                   Built,   NoErrorForm, -) \
    X(  407, RoomPictureRequest,                             Built,   NoErrorForm, -) \
    X(  408, RoomPictureResponse,                            Built,   NoErrorForm, -) \
    X(  409, RoomPictureChangedEvent,                        Built,   NoErrorForm, -) \
    X(  410, SetRoomPictureRequest,                          Built,   NoErrorForm, -) \
    X(  411, SetRoomPictureResponse,                         Built,   NoErrorForm, -) \
    X(  412, WebClientOptionsRequest,                        Built,   NoErrorForm, -) \
    X(  413, WebClientOptionsResponse,                       Built,   NoErrorForm, -) \
    X(  414, SetWebClientOptionsRequest,                     Built,   NoErrorForm, -) \
    X(  415, SetWebClientOptionsResponse,                    Built,   NoErrorForm, -) \
    X(  416, WebClientOptionsChangedEvent,                   Built,   NoErrorForm, -) \
    X(  417, StartOutgoingDialingRequest,                    Built,   NoErrorForm, -) \
    X(  418, StartOutgoingDialingResponse,                   Built,   NoErrorForm, -) \
    X(  419, EndCallRequest,                                 Built,   NoErrorForm, -) \
    X(  420, EndCallResponse,                                Built,   ErrorFormOf, EndCallRequest) \
    X(  421, AcceptIncomingCallRequest,                      Built,   NoErrorForm, -) \
    X(  422, AcceptIncomingCallResponse,                     Built,   NoErrorForm, -) \
    X(  423, IncomingDialingStartedEvent,                    Built,   NoErrorForm, -) \
    X(  424, CallAcceptedEvent,                              Built,   NoErrorForm, -) \
    X(  425, CallEndedEvent,                                 Built,   NoErrorForm, -) \
    X(  426, ResetServerIdRequest,                           Built,   NoErrorForm, -) \
    X(  427, ResetServerIdResponse,                          Built,   NoErrorForm, -) \
    X(  428, CancelOutgoingDialingRequest,                   Built,   NoErrorForm, -) \
    X(  429, CancelOutgoingDialingResponse,                  Built,   NoErrorForm, -) \
    X(32512, NetworkMessageWithCompressedArgsDataMark,       NoClass, NoErrorForm, -)


// Helpers for expanding the list. CALYTE_NMT_IF_BUILT calls F(value, Name) for the entries whose
// class exists; CALYTE_NMT_IF_MESSAGE for every entry that names a message class;
// CALYTE_NMT_IF_ERROR_FORM calls F(value, Name, AnsweredRequest) for the error
// responses whose class exists.
#define CALYTE_NMT_IF_BUILT(F, value, name, classState) CALYTE_NMT_IF_BUILT_##classState(F, value, name)
// Chosen when the state word of the row is Built. For row 7,
// CALYTE_NMT_IF_BUILT(CALYTE_DECODE_CASE, 7, LoginRequest, Built) becomes
// CALYTE_NMT_IF_BUILT_Built(CALYTE_DECODE_CASE, 7, LoginRequest) and then CALYTE_DECODE_CASE(7,
// LoginRequest), which is the case label with its return. F has to be a function-like macro: its
// bare name survives being passed along as an argument and expands only here, where the
// parentheses follow it. The state word is used up by the pasted name, so F gets two arguments and
// has to accept both even if it uses one.
#define CALYTE_NMT_IF_BUILT_Built(F, value, name) F(value, name)
// Chosen for Unknown and the compression marker. The expansion is empty, so the decoder and the
// copier never mention a class with such a name, which would not compile. These two values then
// need handling elsewhere: decodeBody() leaves them to its default, and clone() has cases for them
// written by hand. A new state word would need a macro of its own beside these two; without one,
// the pasted name would be no macro and would stay in the code as an undeclared identifier.
#define CALYTE_NMT_IF_BUILT_NoClass(F, value, name)

// Works like CALYTE_NMT_IF_BUILT: the state word is pasted to the end of the macro name, and the
// other arguments are passed on. With the two state words that the list uses, both helpers pick
// the same rows. They would differ only for a further state whose rows name a message but have no
// class to instantiate, so code that needs just the name or number belongs here, and code that
// creates or casts objects belongs with CALYTE_NMT_IF_BUILT.
#define CALYTE_NMT_IF_MESSAGE(F, value, name, classState) CALYTE_NMT_IF_MESSAGE_##classState(F, value, name)
// Passes on the number and the name, in that order. Row 16 becomes F(16,
// PresenceStatusChangedEvent). The name arrives as a plain token, so F can use it as an
// enumerator, as a class name or, with the # operator, as text. That holds only while no header
// defines a macro with the same name, because the token would be replaced on its way through the
// helpers.
#define CALYTE_NMT_IF_MESSAGE_Built(F, value, name) F(value, name)
// Drops rows 0 and 32512, the only ones marked NoClass. Code that has to see these two as well
// applies its own five-parameter macro to the list directly, as name(), fromInt() and all() do.
#define CALYTE_NMT_IF_MESSAGE_NoClass(F, value, name)

// Selects on two words at once, the class state and the error form, joined by an underscore. Row 8
// is Built and ErrorFormOf, so it becomes CALYTE_NMT_IF_ERROR_FORM_Built_ErrorFormOf(F, 8,
// LoginResponse, LoginRequest). Three combinations are defined below. NoClass with ErrorFormOf is
// not among them, so a row written that way breaks the build of createErrorResponse() instead of
// being passed over: without a class there is nothing that could carry the error.
#define CALYTE_NMT_IF_ERROR_FORM(F, value, name, classState, errorForm, request) \
    CALYTE_NMT_IF_ERROR_FORM_##classState##_##errorForm(F, value, name, request)
// The one combination that produces code. For row 8, F(8, LoginResponse, LoginRequest) in
// createErrorResponse() becomes a case for NetworkMessageType::LoginRequest that returns a new
// LoginResponse with the request's id and the error. The last argument therefore has to be an
// enumerator of the list, and the class has to derive from Response and offer the matching
// constructor. Two rows that answer the same request would give a duplicate case label and not
// compile. The order of rows does not matter: InitConnectionResponse is 6, while the request it
// answers is 78.
#define CALYTE_NMT_IF_ERROR_FORM_Built_ErrorFormOf(F, value, name, request) F(value, name, request)
// Drops requests, events, commands and those responses that have no error constructor. The "-" in
// their last column is a valid preprocessor token that is passed along as the request argument and
// vanishes here, so it never reaches the compiler. For PresenceStatusesRequest, answered by row
// 15, this means that no case is made and createErrorResponse() returns a null pointer. To give
// such a response an error form, its row needs both ErrorFormOf and the request's name in place of
// "-"; changing only the first would put the "-" into a case label.
#define CALYTE_NMT_IF_ERROR_FORM_Built_NoErrorForm(F, value, name, request)
// Needed although it expands to nothing: the list is applied as a whole, so Unknown and the
// compression marker pass through the selection too, and without this macro their pasted name
// would be left in the switch of createErrorResponse(). A request object carrying either type ends
// in the default there and gets a null pointer.
#define CALYTE_NMT_IF_ERROR_FORM_NoClass_NoErrorForm(F, value, name, request)
