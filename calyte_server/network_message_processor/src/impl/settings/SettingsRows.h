#pragma once

// The rows of the server settings (columns: RequestRows.h).
#define CALYTE_SETTINGS_ROWS(X)                                                                                       \
    X(DirectoryServerOptionsRequest, Login, AdminOnly, DirectoryServerOptionsRequestHandler)                          \
    X(SetDirectoryServerOptionsRequest, Login, AdminOnly, SetDirectoryServerOptionsRequestHandler)                    \
    X(ServerPushNotificationOptionsRequest, Login, AdminOnly, ServerPushNotificationOptionsRequestHandler)            \
    X(SetServerPushNotificationOptionsRequest, Login, AdminOnly, SetServerPushNotificationOptionsRequestHandler)      \
    X(TestPushNotificationRequest, Login, AdminOnly, TestPushNotificationRequestHandler)                              \
    X(SmtpServerOptionsRequest, Login, AdminOnly, SmtpServerOptionsRequestHandler)                                    \
    X(SetSmtpServerOptionsRequest, Login, AdminOnly, SetSmtpServerOptionsRequestHandler)                              \
    X(SendTestEmailRequest, Login, AdminOnly, SendTestEmailRequestHandler)                                            \
    X(UserSelfRegistrationOptionsRequest, Login, AdminOnly, UserSelfRegistrationOptionsRequestHandler)                \
    X(SetUserSelfRegistrationOptionsRequest, Login, AdminOnly, SetUserSelfRegistrationOptionsRequestHandler)          \
    X(WebClientOptionsRequest, Login, AdminOnly, WebClientOptionsRequestHandler)                                      \
    X(SetWebClientOptionsRequest, Login, AdminOnly, SetWebClientOptionsRequestHandler)                                \
    X(ResetServerIdRequest, Login, AdminOnly, ResetServerIdRequestHandler)
