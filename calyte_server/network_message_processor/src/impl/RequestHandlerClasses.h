#pragma once

// Every handler and relay class of RequestHandlerList.h, for the expansions of the list.

#include "HandshakeRequestHandler.h"
#include "TcpPingRequestHandler.h"
