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
    X(78, InitConnectionRequest, NoLogin)                    \
    X(90, CreateUserRequest, Login)                          \
    X(92, UsersToRoomsChartRequest, Login)                   \
    X(96, RoomsByRoomIdsRequest, Login)                      \
    X(99, UsersByUserIdsRequest, Login)                      \
    X(105, SetUserNameRequest, Login)                        \
    X(107, SetUserPasswordRequest, Login)                    \
    X(159, LogoutRequest, Login)                             \
    X(172, SetUserProfileFieldsRequest, Login)               \
    X(174, SetUserAdminRoleRequest, Login)                   \
    X(176, SetUserPictureRequest, Login)                     \
    X(178, SetUserStatusRequest, Login)                      \
    X(206, SearchUserRequest, Login)                         \
    X(208, UserThumbnailsRequest, Login)                     \
    X(212, IsUserNameAvailableRequest, NoLogin)              \
    X(234, SetPushNotificationEncryptionKeyRequest, Login)   \
    X(236, BasicGlobalPermissionsRequest, Login)             \
    X(238, SetBasicGlobalPermissionsRequest, Login)          \
    X(243, RenewWebApiAccessTokenRequest, Login)             \
    X(286, UserSessionInfosRequest, Login)                   \
    X(288, DeleteUserSessionRequest, Login)                  \
    X(293, BasicPublicRoomPermissionsRequest, Login)         \
    X(295, SetBasicPublicRoomPermissionsRequest, Login)      \
    X(300, SetPersonalGlobalPermissionsRequest, Login)       \
    X(304, ForceUserToChangeItsPasswordRequest, Login)       \
    X(306, BasicPrivateRoomPermissionsRequest, Login)        \
    X(308, SetBasicPrivateRoomPermissionsRequest, Login)     \
    X(362, ImportUsersRequest, Login)                        \
    X(387, SetUserPushNotificationOptionsRequest, Login)     \
    X(405, RoomPicturesChecksumRequest, Login)               \
    X(407, RoomPictureRequest, Login)

// The messages that are not requests and are relayed, after the permission check, by a static
// function of their own: Message##Handler::handle(const Message&, CalyteServer*, UserSession*,
// TcpConnection*), which answers or relays by itself. Its header goes into
// RequestHandlerClasses.h as well.
//
// X(type, Message)
#define CALYTE_MESSAGE_RELAYS(X)
