#pragma once

// Every handler and relay class of RequestHandlerList.h, for the expansions of the list.

#include "CreateUserRequestHandler.h"
#include "DeleteUserSessionRequestHandler.h"
#include "HandshakeRequestHandler.h"
#include "InitConnectionRequestHandler.h"
#include "LoginRequestHandler.h"
#include "LogoutRequestHandler.h"
#include "RenewWebApiAccessTokenRequestHandler.h"
#include "SetPushNotificationEncryptionKeyRequestHandler.h"
#include "SetUserPushNotificationOptionsRequestHandler.h"
#include "TcpPingRequestHandler.h"
#include "UserSessionInfosRequestHandler.h"
#include "UsersToRoomsChartRequestHandler.h"
