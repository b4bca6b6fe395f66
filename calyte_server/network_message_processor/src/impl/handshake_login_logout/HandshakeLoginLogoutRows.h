#pragma once

#include "CanRenewWebApiAccessTokenPermissionWatcher.h"

// The rows of the handshake, login and logout (columns: RequestRows.h).
#define CALYTE_HANDSHAKE_LOGIN_LOGOUT_ROWS(X)                                                                         \
    X(HandshakeRequest, NoLogin, Unexpected, HandshakeRequestHandler)                                                 \
    X(LoginRequest, NoLogin, Unexpected, LoginRequestHandler)                                                         \
    X(InitConnectionRequest, NoLogin, Unexpected, InitConnectionRequestHandler)                                       \
    X(LogoutRequest, Login, Granted, LogoutRequestHandler)                                                            \
    X(SetPushNotificationEncryptionKeyRequest, Login, Granted, SetPushNotificationEncryptionKeyRequestHandler)        \
    X(RenewWebApiAccessTokenRequest, Login, CanRenewWebApiAccessTokenPermissionWatcher(r.targetUserId(), u, e),       \
      RenewWebApiAccessTokenRequestHandler)                                                                           \
    X(SetUserPushNotificationOptionsRequest, Login, Granted, SetUserPushNotificationOptionsRequestHandler)
