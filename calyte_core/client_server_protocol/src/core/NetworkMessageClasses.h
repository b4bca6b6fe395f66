#pragma once

// Every message class, for the dispatch that the type list expands (decoding, copies, error
// responses). A class whose line in NetworkMessageTypeList.h reads Built has its header here.

#include "DataSyncRequiredEvent.h"
#include "DeleteUserSessionRequest.h"
#include "HandshakeRequest.h"
#include "HandshakeResponse.h"
#include "InitConnectionRequest.h"
#include "InitConnectionResponse.h"
#include "LoginRequest.h"
#include "LoginResponse.h"
#include "LogoutRequest.h"
#include "PresenceStatusChangedEvent.h"
#include "PresenceStatusesRequest.h"
#include "PresenceStatusesResponse.h"
#include "RenewWebApiAccessTokenRequest.h"
#include "RenewWebApiAccessTokenResponse.h"
#include "ServerErrorEvent.h"
#include "SetIdleStateRequest.h"
#include "SetPresenceStatusRequest.h"
#include "TypingStateBroadcast.h"
#include "UdpCryptKeyChangedEvent.h"
#include "UserSessionCreatedEvent.h"
#include "UserSessionDeletedEvent.h"
#include "UserSessionInfoChangedEvent.h"
#include "UserSessionInfosRequest.h"
#include "UserSessionInfosResponse.h"
