#pragma once

// Every message class, for the dispatch that the type list expands (decoding, copies, error
// responses). A class whose line in NetworkMessageTypeList.h reads Built has its header here.

#include "DataSyncRequiredEvent.h"
#include "HandshakeRequest.h"
#include "HandshakeResponse.h"
#include "InitConnectionRequest.h"
#include "InitConnectionResponse.h"
#include "LoginRequest.h"
#include "LoginResponse.h"
#include "LogoutRequest.h"
#include "RenewWebApiAccessTokenRequest.h"
#include "RenewWebApiAccessTokenResponse.h"
#include "ServerErrorEvent.h"
#include "TypingStateBroadcast.h"
#include "UdpCryptKeyChangedEvent.h"
