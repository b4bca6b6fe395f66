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
    X(78, InitConnectionRequest, NoLogin)                    \
    X(159, LogoutRequest, Login)                             \
    X(234, SetPushNotificationEncryptionKeyRequest, Login)   \
    X(243, RenewWebApiAccessTokenRequest, Login)             \
    X(286, UserSessionInfosRequest, Login)                   \
    X(288, DeleteUserSessionRequest, Login)                  \
    X(319, DirectoryServerOptionsRequest, Login)             \
    X(321, SetDirectoryServerOptionsRequest, Login)          \
    X(329, ServerPushNotificationOptionsRequest, Login)      \
    X(331, SetServerPushNotificationOptionsRequest, Login)   \
    X(334, TestPushNotificationRequest, Login)               \
    X(336, SmtpServerOptionsRequest, Login)                  \
    X(338, SetSmtpServerOptionsRequest, Login)               \
    X(341, SendTestEmailRequest, Login)                      \
    X(343, UserSelfRegistrationOptionsRequest, Login)        \
    X(345, SetUserSelfRegistrationOptionsRequest, Login)     \
    X(348, UserSelfRegistrationRequirementsRequest, NoLogin) \
    X(350, UserSelfRegistrationRequest, NoLogin)             \
    X(352, SendEmailAddressVerificationCodeRequest, NoLogin) \
    X(354, CheckEmailAddressVerificationCodeRequest, NoLogin) \
    X(387, SetUserPushNotificationOptionsRequest, Login)     \
    X(412, WebClientOptionsRequest, Login)                   \
    X(414, SetWebClientOptionsRequest, Login)                \
    X(426, ResetServerIdRequest, Login)

// The messages that are not requests and are relayed, after the permission check, by a static
// function of their own: Message##Handler::handle(const Message&, CalyteServer*, UserSession*,
// TcpConnection*), which answers or relays by itself. Its header goes into
// RequestHandlerClasses.h as well.
//
// X(type, Message)
#define CALYTE_MESSAGE_RELAYS(X)
