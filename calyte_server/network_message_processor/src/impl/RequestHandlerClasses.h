#pragma once

// Every handler and relay class of RequestHandlerList.h, for the expansions of the list.

#include "ClearStorageCacheRequestHandler.h"
#include "DeleteServerCrashReportsRequestHandler.h"
#include "DeleteUserSessionRequestHandler.h"
#include "HandshakeRequestHandler.h"
#include "InitConnectionRequestHandler.h"
#include "LoginRequestHandler.h"
#include "LogoutRequestHandler.h"
#include "PingScoresRequestHandler.h"
#include "PingTimesRequestHandler.h"
#include "RenewWebApiAccessTokenRequestHandler.h"
#include "ServerCrashReportsRequestHandler.h"
#include "ServerHealthRequestHandler.h"
#include "SetPushNotificationEncryptionKeyRequestHandler.h"
#include "SetUserPushNotificationOptionsRequestHandler.h"
#include "SetUserSessionDiagnosticSettingsRequestHandler.h"
#include "SimulateServerCrashRequestHandler.h"
#include "TcpPingRequestHandler.h"
#include "UserSessionInfosRequestHandler.h"
