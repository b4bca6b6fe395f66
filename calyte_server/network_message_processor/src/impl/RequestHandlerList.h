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
    X(39, AppendAttachmentChunkRequest, Login)               \
    X(42, AttachmentChunkRequest, Login)                     \
    X(61, AttachmentSummaryChecksumsRequest, Login)          \
    X(63, AttachmentPagesRequest, Login)                     \
    X(65, AttachmentIdToLastModifiedRequest, Login)          \
    X(74, UpdateAttachmentStateRequest, Login)               \
    X(76, AttachmentFileInfoRequest, Login)                  \
    X(78, InitConnectionRequest, NoLogin)                    \
    X(110, AttachmentThumbnailRequest, Login)                \
    X(112, CreateAttachmentRequest, Login)                   \
    X(114, AttachmentsRequest, Login)                        \
    X(137, SetAttachmentThumbnailRequest, Login)             \
    X(159, LogoutRequest, Login)                             \
    X(190, RenameAttachmentRequest, Login)                   \
    X(192, DeleteAttachmentRequest, Login)                   \
    X(234, SetPushNotificationEncryptionKeyRequest, Login)   \
    X(243, RenewWebApiAccessTokenRequest, Login)             \
    X(266, SetAttachmentFileChecksumRequest, Login)          \
    X(286, UserSessionInfosRequest, Login)                   \
    X(288, DeleteUserSessionRequest, Login)                  \
    X(374, MoveAttachmentToAnotherTextMessageRequest, Login) \
    X(387, SetUserPushNotificationOptionsRequest, Login)

// The messages that are not requests and are relayed, after the permission check, by a static
// function of their own: Message##Handler::handle(const Message&, CalyteServer*, UserSession*,
// TcpConnection*), which answers or relays by itself. Its header goes into
// RequestHandlerClasses.h as well.
//
// X(type, Message)
#define CALYTE_MESSAGE_RELAYS(X)                            \
    X(46, AttachmentChecksumCalculationProgressBroadcast)
